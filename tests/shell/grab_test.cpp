// Pictures of the two wizard pages and of the run window after a run, for a person to
// look at (written to the temporary folder), and the checks a picture cannot make.
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include "shell_test_support.h"

using namespace shell;
using namespace shelltest;

namespace {

class NoMappingForm : public TfrmVelmTrnToOrsk {
public:
    using TfrmVelmTrnToOrsk::TfrmVelmTrnToOrsk;
    void BuildMappingTablesHook() override {}
    void RunBaseDataRow(const QString& name) override {
        frmRuning->AddLog(QString());
        frmRuning->AddLog(QStringLiteral("开始导入") + name);
        frmRuning->AddLog(QStringLiteral("导入") + name + QStringLiteral("完毕,共3条"));
    }
};

// No two visible children of the widget overlap.
void ExpectNoOverlap(QWidget* parent) {
    QList<QWidget*> kids;
    for (QObject* o : parent->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden()) kids << w;
    for (int i = 0; i < kids.size(); ++i)
        for (int j = i + 1; j < kids.size(); ++j)
            EXPECT_FALSE(kids[i]->geometry().intersects(kids[j]->geometry()))
                << qPrintable(kids[i]->metaObject()->className()) << " " << qPrintable(kids[i]->objectName()) << " vs "
                << qPrintable(kids[j]->metaObject()->className());
}

}  // namespace

TEST(Grab, WizardPagesAndRunWindow) {
    AccountSets sets = AccountSets::Create(QStringLiteral("grab"));
    MemorySecretStore secrets;
    BoxRecorder boxes;
    NoMappingForm form(TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets});
    FillConnectionFields(form, sets);
    form.show();
    form.Button3Click();
    form.Button4Click();
    ASSERT_TRUE(form.grab().save(QStringLiteral("/tmp/shell_page1.png")));
    for (QLabel* fact : {form.lblCorpName, form.lblSubjectLev, form.lblCorpName2, form.lblSubjectLev2})
        EXPECT_LE(fact->fontMetrics().horizontalAdvance(fact->text()), fact->width()) << qPrintable(fact->text());
    ExpectNoOverlap(form.GroupBox1);
    ExpectNoOverlap(form.GroupBox2);

    form.btnNextClick();
    form.rbBusiness->click();
    Tick(form.cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种"), QStringLiteral("科目")});
    ASSERT_TRUE(form.grab().save(QStringLiteral("/tmp/shell_page2.png")));
    ExpectNoOverlap(form.Panel2);
    form.rbBaseData->click();
    ASSERT_TRUE(form.grab().save(QStringLiteral("/tmp/shell_page2_base.png")));

    form.btnImportClick();
    ASSERT_NE(form.RunWindow(), nullptr);
    ASSERT_TRUE(form.RunWindow()->grab().save(QStringLiteral("/tmp/shell_run.png")));
    ExpectNoOverlap(form.RunWindow());
    // The completion text fits its label.
    QLabel* msg = form.RunWindow()->lblMessage;
    EXPECT_LE(msg->fontMetrics().horizontalAdvance(msg->text()), msg->width());
    form.RunWindow()->SetRunning(false);
}
