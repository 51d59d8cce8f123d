/*
 * Gives the grid its vocabulary of plain enumerations. Where several values can hold at once, a
 * Flags set is declared right after the enumeration, and the painting code asks it with Has; the
 * others hold one value at a time. No logic lives here, so each value gets its meaning from the
 * code that tests it.
 */
#pragma once
// Enumerations and option sets of the data grid pack. Ordinals count from 0 in the order
// given; layout persistence writes them as numbers, so the order is part of the contract.
#include "grid/grid_types.h"

namespace grid {

enum class TKestDisplayStyle { dsNormal, dsMoney, dsProgressBar, dsCheckBoxes };
enum class TKestCalcType { ctNone, ctSum, ctCount, ctAveg, ctMax, ctMin };
enum class TKestColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone, cbsUpDown, cbsDropDown, cbsCalendar,
                                    cbsCalculator, cbsCheckListBox };
enum class TKestInputStyle { isDefault, isString, isInteger, isFloat };
enum class TKestColumnType { ctCommon, ctPickList, ctLookupField, ctKeyPickList, ctKeyImageList };
// The title painter draws nothing for smNone, a downward triangle for smDown and an upward one for
// anything else, so smNone has to be tested first.
enum class TKestSortMarker { smNone, smDown, smUp };

enum class TKestColumnValue { cvColor, cvWidth, cvFont, cvAlignment, cvReadOnly, cvTitleColor, cvTitleCaption,
                              cvTitleAlignment, cvTitleFont, cvImeMode, cvImeName, cvWordWrap,
                              cvLookupDisplayFields };
using TKestColumnValues = Flags<TKestColumnValue>;

enum class TKestColumnRestoreParam { crpColIndex, crpColWidths, crpSortMarker, crpColVisible, crpFieldName,
                                     crpTitleCaption, crpAlignment, crpTitleAlignment, crpTag };
using TKestColumnRestoreParams = Flags<TKestColumnRestoreParam>;
// Ordinals 0 to 3 match those of TKestColumnRestoreParam, but 4 is grpRowHeight here and
// crpFieldName there, so numbers saved from one set can't be read as the other.
enum class TKestDBGridRestoreParam { grpColIndex, grpColWidths, grpSortMarker, grpColVisible, grpRowHeight };
using TKestDBGridRestoreParams = Flags<TKestDBGridRestoreParam>;

// Values that share a name ending with the enumerations above differ in number: dsProgressBar is
// 2, esProgressBar 10. Map between them by name, not by cast.
enum class TKestEditStyle { esSimple, esEllipsis, esPickList, esDataList, esDateCalendar, esUpDown, esDropDown,
                            esMoney, esCalculator, esCheckListBox, esProgressBar, esCheckBoxes,
                            esCustomControl };
enum class TKestDBGridState { dgsNormal, dgsRowSelecting, dgsColSelecting, dgsRectSelecting, dgsPosTracing,
                              dgsTitleDown, dgsColSizing };

enum class TKestDBGridAllowedOperation { alopInsert, alopUpdate, alopDelete, alopAppend };
using TKestDBGridAllowedOperations = Flags<TKestDBGridAllowedOperation>;

enum class TDBGridColumnsState { csDefault, csCustomized };

enum class TDBGridOption { dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize, dgColLines,
                           dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
                           dgCancelOnExit, dgMultiSelect };
using TDBGridOptions = Flags<TDBGridOption>;

// dghFixed3D also changes sizes: a title tree 40 high makes a title row of 39 with it and 37
// without.
enum class TKestDBGridOption { dghFixed3D, dghFrozen3D, dghFooter3D, dghData3D, dghResizeWholeRightPart,
                               dghHighlightFocus, dghClearSelection, dghFitRowHeightToText,
                               dghAutoSortMarking, dghMultiSortMarking, dghColumnDrag, dghRowSizing,
                               dghDrawMemoText, dghDrawGraphic, dghDichromatic, dghFullDraw };
using TKestDBGridOptions = Flags<TKestDBGridOption>;

}  // namespace grid
