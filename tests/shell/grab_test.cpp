// Pictures of the two wizard pages and of the run window after a run, for a person to
// look at (in the folder MIG_GRAB_DIR names, else a fresh one of the test's own), and the
// checks a picture cannot make.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>
#include <iostream>

#include "shell_test_support.h"

using namespace shell;
using namespace core;
using namespace shelltest;

namespace {

class NoMappingMigration : public import::TMigration {
public:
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

// Grabs the widget once the events already queued for it (layout, polish, paint) have run,
// saves it in the folder and checks the picture shows something.
void Grab(QWidget* w, const QString& folder, const char* name) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QImage image = w->grab().toImage();
    const QString path = QDir(folder).filePath(QLatin1String(name));
    EXPECT_TRUE(image.save(path)) << qPrintable(path);
    // A picture of one colour is a window that was never painted.
    bool varied = false;
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3) varied = image.pixel(x, y) != first;
    EXPECT_TRUE(varied) << path.toStdString() << " is blank";
}

}  // namespace

TEST(Grab, WizardPagesAndRunWindow) {
    // MIG_GRAB_DIR keeps the pictures for a person; else they go with the test's own folder.
    const QString kept = qEnvironmentVariable("MIG_GRAB_DIR");
    const QString pictures = kept.isEmpty() ? TempFolder() : kept;
    std::cout << "pictures in " << pictures.toStdString() << std::endl;
    AccountSets sets = AccountSets::Create(QStringLiteral("grab"));
    MemorySecretStore secrets;
    BoxRecorder boxes;
    TfrmVelmTrnToOrsk form(TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets},
                           std::make_unique<NoMappingMigration>());
    FillConnectionFields(form, sets);
    form.show();
    form.Button3Click();
    form.Button4Click();
    Grab(&form, pictures, "shell_page1.png");
    for (QLabel* fact : {form.lblCorpName, form.lblSubjectLev, form.lblCorpName2, form.lblSubjectLev2})
        EXPECT_LE(fact->fontMetrics().horizontalAdvance(fact->text()), fact->width()) << qPrintable(fact->text());
    ExpectNoOverlap(form.GroupBox1);
    ExpectNoOverlap(form.GroupBox2);

    form.btnNextClick();
    form.rbBusiness->click();
    Tick(form.Migration().cdsBaseData, QStringLiteral("basename"), {QStringLiteral("币种"), QStringLiteral("科目")});
    Grab(&form, pictures, "shell_page2.png");
    ExpectNoOverlap(form.Panel2);
    form.rbBaseData->click();
    Grab(&form, pictures, "shell_page2_base.png");

    form.btnImportClick();
    ASSERT_NE(form.RunWindow(), nullptr);
    Grab(form.RunWindow(), pictures, "shell_run.png");
    ExpectNoOverlap(form.RunWindow());
    // The completion text fits its label.
    QLabel* msg = form.RunWindow()->lblMessage;
    EXPECT_LE(msg->fontMetrics().horizontalAdvance(msg->text()), msg->width());
    form.RunWindow()->SetRunning(false);
}
