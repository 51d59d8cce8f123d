-- The new account set starts in March 2024.
UPDATE am_sysparam SET datavalue = '3' WHERE name = 'StartMonth';
