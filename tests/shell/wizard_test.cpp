// The form at start, the wizard's pages, field edits closing connections, the modes and
// "全选".
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <gtest/gtest.h>

#include "core/routine_table.h"
#include "shell_test_support.h"

using namespace shell;
using namespace core;
using namespace shelltest;

namespace {

// Names and order both count: the start test compares these three lists with the form's datasets,
// and the dispatch test compares them with the routine tables. A row that is renamed or moved has
// to change in all three places.
const QStringList kBaseRows = {
    "分支机构", "币种", "科目", "部门", "员工类别", "员工职位", "员工", "货品类别", "存货类型",
    "货品", "地区", "往来单位类型", "往来单位", "仓库", "出入库类型", "现金银行账户", "付款方式", "收支类别",
    "操作员", "项目", "固定资产类别", "固定资产使用状态", "固定资产折旧方法", "固定资产减小方式",
    "固定资产增加方式", "现金流量项目"};
const QStringList kInitRows = {"库存商品初始化", "客户往来初始化", "供应商往来初始化", "委托代销初始化",
                               "估价入库初始化", "出纳初始化", "固定资产初始化", "财务初始化", "现金流量初始化"};
// The whole text is the key, not the part after the arrow: 采购收货 and 现款采购, for example, both lead
// to 采购开单(采购收货).
const QStringList kBillRows = {
    "采购订单->采购订单", "采购收货->采购开单(采购收货)", "现款采购->采购开单(采购收货)",
    "采购退货->采购开单(采购退货)", "估价入库->估价入库", "采购付款(应付账款)->付款单(应付款)",
    "采购付款(预付账款)->付款单(预付款)", "采购付款(预付冲应付)->往来核销单(预付冲应付)",
    "采购费用分摊->采购费用分摊", "销售订单->销售订单", "销售开单->销售开单(销售发货)",
    "现款销售->销售开单(销售发货)", "销售退货->销售开单(销售退货)", "委托代销->委托代销",
    "代销结算->销售开单(代销结算)", "销售收款(应收账款)->收款单(应收款)", "销售收款(预收账款)->收款单(预收款)",
    "销售收款(预收冲应收)->往来核销(预收冲应收)", "仓库调拨->仓库调拨(同价调拨同价调配)",
    "产品进仓单->其它收货单", "领料单->领料单(领料)", "退料单->领料单(退料)", "组装拆卸->组装拆卸",
    "仓库盘点->仓库盘点", "请配单->请配单", "配送单->配送单", "费用开支->费用开支", "其他收入->其他收入",
    "银行存取款->银行存取款"};

// Reads the ticks through the dataset's own cursor and leaves it on the first row. An empty list
// gives false.
bool AnyTicked(data::TClientDataSet& list) {
    bool any = false;
    for (list.First(); !list.Eof(); list.Next()) any = any || list.FieldByName(QStringLiteral("selected"))->AsBoolean();
    list.First();
    return any;
}

// The counterpart for "全选". An empty list gives true, so the result says something only for a list
// that has rows.
bool AllTicked(data::TClientDataSet& list) {
    bool all = true;
    for (list.First(); !list.Eof(); list.Next()) all = all && list.FieldByName(QStringLiteral("selected"))->AsBoolean();
    list.First();
    return all;
}

class WizardTest : public ::testing::Test {
protected:
    // A new folder for each form means that no config.ini from another test is found and the form
    // starts from its defaults.
    std::unique_ptr<TfrmVelmTrnToOrsk> NewForm() {
        return std::make_unique<TfrmVelmTrnToOrsk>(TShellOptions{TempFolder() + QStringLiteral("/config.ini"), &secrets});
    }
    // The forms get a pointer to this store. Each test holds its form in a local variable, which
    // is gone before the fixture and the store are.
    MemorySecretStore secrets;
};

}  // namespace

TEST_F(WizardTest, StartShowsPageOneWithDefaultsAndTheThreeListsInOrderUnticked) {
    auto form = NewForm();
    EXPECT_EQ(ListNames(form->Migration().cdsBaseData, QStringLiteral("basename")), kBaseRows);
    EXPECT_EQ(ListNames(form->Migration().cdsInit, QStringLiteral("dataname")), kInitRows);
    EXPECT_EQ(ListNames(form->Migration().cdsBill, QStringLiteral("billname")), kBillRows);
    for (auto* list : {&form->Migration().cdsBaseData, &form->Migration().cdsInit, &form->Migration().cdsBill}) {
        EXPECT_FALSE(AnyTicked(*list));
        // Record numbers start at 1; ListNames and AnyTicked have both put the cursor back there.
        EXPECT_EQ(list->RecNo(), 1);
    }
    EXPECT_EQ(form->edtSQLServerName->text(), QStringLiteral("localhost"));
    EXPECT_EQ(form->edtSQLInstance->text(), QStringLiteral("默认实例"));
    EXPECT_EQ(form->seSQLPort->value(), 1433);
    EXPECT_EQ(form->edtSQLLogin->text(), QStringLiteral("sa"));
    EXPECT_EQ(form->sePGPort->value(), 5432);
    EXPECT_EQ(form->edtPGLogin->text(), QStringLiteral("postgres"));
    EXPECT_EQ(form->CurStep(), 1);
    // isHidden() tells whether the widget itself was hidden, whatever the state of its parents;
    // isVisible() would also need the form on the screen.
    EXPECT_FALSE(form->Panel1->isHidden());
    EXPECT_TRUE(form->Panel2->isHidden());
    EXPECT_FALSE(form->btnPrev->isEnabled());
    EXPECT_FALSE(form->btnImport->isEnabled());
    EXPECT_TRUE(form->rbBaseData->isChecked());
    // The button for all data exists, but it is both hidden and disabled, so this mode cannot be
    // chosen by a click.
    EXPECT_TRUE(form->rbAllData->isHidden());
    EXPECT_FALSE(form->rbAllData->isEnabled());
    EXPECT_FALSE(form->dbgBaseData->isHidden());
    EXPECT_TRUE(form->dbgInit->isHidden());
    EXPECT_TRUE(form->dbgBusiness->isHidden());
    EXPECT_TRUE(form->ckbSelAll2->isHidden());
    EXPECT_EQ(form->dbgBaseData->width(), 716);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("VelmoraTarn、Pellum系列迁移数据到Orvik、Halden工具  V10.11"));
}

TEST_F(WizardTest, DispatchTablesNameTheListRowsExactly) {
    // A generic lambda, so the same code reads all three tables whatever their types; it needs
    // only a UTF-8 name in each entry.
    auto names = [](auto table) {
        QStringList n;
        for (const auto& e : table) n << QString::fromUtf8(e.name);
        return n;
    };
    EXPECT_EQ(names(MasterDataRoutines()), kBaseRows);
    EXPECT_EQ(names(InitDataRoutines()), kInitRows);
    EXPECT_EQ(names(BillRoutines()), kBillRows);
    // The lookup is exact: one blank after a valid name is enough to find no routine.
    EXPECT_EQ(FindRoutine(BillRoutines(), QStringLiteral("采购订单->采购订单 ")), nullptr);
}

// A tick made in the grid is still being edited when the import starts: counting posts it.
TEST_F(WizardTest, CountingPostsATickStillBeingEdited) {
    auto form = NewForm();
    form->Migration().cdsBill.First();
    form->Migration().cdsBill.Edit();
    form->Migration().cdsBill.FieldByName(QStringLiteral("selected"))->SetAsBoolean(true);
    EXPECT_EQ(form->Migration().CountSelected(TImportMode::Business), 1);
    // Only the list of the given mode is counted, so the ticked bill does not show up here.
    EXPECT_EQ(form->Migration().CountSelected(TImportMode::InitData), 0);
    // Back in browse state, which shows that the edit was posted by the counting and not merely
    // read.
    EXPECT_EQ(form->Migration().cdsBill.State(), data::TDataSetState::dsBrowse);
}

TEST_F(WizardTest, NextRefusesWhileAConnectionIsClosedSourceFirst) {
    BoxRecorder boxes;
    auto form = NewForm();
    form->btnNextClick();
    // Both connections are closed here, yet a single box names the source: it is checked first and
    // the refusal stops there.
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("先连接源账套数据库!")});
    EXPECT_EQ(boxes.boxes[0].caption, QStringLiteral("错误"));
    EXPECT_EQ(form->CurStep(), 1);
    EXPECT_FALSE(form->btnImport->isEnabled());
    EXPECT_TRUE(form->Panel2->isHidden());
}

TEST_F(WizardTest, FieldEditsCloseTheirSideOnlyAndNextThenRefuses) {
    AccountSets sets = AccountSets::Create(QStringLiteral("wizard"));
    BoxRecorder boxes;
    auto form = NewForm();
    FillConnectionFields(*form, sets);
    // Button3Click connects the source and Button4Click the target; the assertion below stops the
    // test if either failed, as the rest needs both open.
    form->Button3Click();
    form->Button4Click();
    ASSERT_TRUE(form->Migration().adoSQLServer.Connected() && form->Migration().adoPG.Connected());

    // Changing the value is enough to close the source and clear its labels; no button is pressed.
    // The target and its label must stay as they are.
    form->seSQLPort->setValue(form->seSQLPort->value() + 1);   // source port edited
    EXPECT_FALSE(form->Migration().adoSQLServer.Connected());
    // Puts the right port back, or the later Button3Click would not reach the cluster.
    form->seSQLPort->setValue(form->seSQLPort->value() - 1);
    EXPECT_EQ(form->lblCorpName->text(), QString());
    EXPECT_EQ(form->lblCWTerm->text(), QString());
    EXPECT_TRUE(form->Migration().adoPG.Connected());
    EXPECT_FALSE(form->lblCorpName2->text().isEmpty());

    // Every target field closes the target, the login included.
    for (QLineEdit* e : {form->edtPGServerName, form->edtPGLogin, form->edtPGPassword, form->edtPGDBName}) {
        // Each round connects again, because the edit in the round before closed the target.
        form->Button4Click();
        ASSERT_TRUE(form->Migration().adoPG.Connected());
        e->setText(e->text() + QStringLiteral("x"));
        EXPECT_FALSE(form->Migration().adoPG.Connected());
        EXPECT_EQ(form->lblSubjectLev2->text(), QString());
        // Takes the added "x" off again, so the next round can connect with the right values.
        e->setText(e->text().chopped(1));
    }
    // The source is open again while the loop has left the target closed, so the refusal now has
    // to name the target.
    form->Button3Click();
    // Drops whatever boxes the connecting has shown, so that only the answer to Next is compared.
    boxes.boxes.clear();
    form->btnNextClick();
    EXPECT_EQ(boxes.Texts(), QStringList{QStringLiteral("先连接目标套数据库!")});
    EXPECT_EQ(form->CurStep(), 1);
}

TEST_F(WizardTest, PagesModesAndSelectAll) {
    AccountSets sets = AccountSets::Create(QStringLiteral("pages"));
    BoxRecorder boxes;
    auto form = NewForm();
    FillConnectionFields(*form, sets);
    form->Button3Click();
    form->Button4Click();
    form->btnNextClick();
    EXPECT_EQ(form->CurStep(), 2);
    EXPECT_TRUE(form->Panel1->isHidden());
    EXPECT_FALSE(form->Panel2->isHidden());
    EXPECT_TRUE(form->btnImport->isEnabled());
    EXPECT_TRUE(form->btnPrev->isEnabled());
    EXPECT_FALSE(form->btnNext->isEnabled());

    // click() acts as the user's press does, so the form's own handlers run; setting the state by
    // hand could pass some of them by.
    form->rbInitData->click();
    EXPECT_FALSE(form->dbgInit->isHidden());
    EXPECT_TRUE(form->dbgBusiness->isHidden());
    EXPECT_FALSE(form->ckbSelAll2->isHidden());
    // The first grid becomes narrower while the second one is shown beside it.
    EXPECT_EQ(form->dbgBaseData->width(), 329);
    // The second box acts on the list of the current mode, here the initial data, and must leave
    // the bills alone.
    form->ckbSelAll2->click();
    EXPECT_TRUE(AllTicked(form->Migration().cdsInit));
    EXPECT_FALSE(AnyTicked(form->Migration().cdsBill));

    form->rbBusiness->click();
    EXPECT_TRUE(form->dbgInit->isHidden());
    EXPECT_FALSE(form->dbgBusiness->isHidden());
    // The box keeps its tick from the other mode although no bill is ticked. That is why the next
    // click clears the box and ticks nothing.
    EXPECT_TRUE(form->ckbSelAll2->isChecked());
    EXPECT_FALSE(AnyTicked(form->Migration().cdsBill));
    form->ckbSelAll2->click();   // unticks every bill row
    EXPECT_FALSE(AnyTicked(form->Migration().cdsBill));
    EXPECT_TRUE(AllTicked(form->Migration().cdsInit));

    form->ckbSelAll1->click();
    EXPECT_TRUE(AllTicked(form->Migration().cdsBaseData));
    form->rbBaseData->click();
    // Back in the first mode the grid is 713 wide, not the 716 it has at the start.
    EXPECT_EQ(form->dbgBaseData->width(), 713);
    EXPECT_TRUE(form->ckbSelAll2->isHidden());

    form->btnPrevClick();
    EXPECT_EQ(form->CurStep(), 1);
    EXPECT_FALSE(form->btnImport->isEnabled());
    // Going back and forth needs no new connection and loses no tick, in the list on view or in
    // the one now hidden.
    form->btnNextClick();
    EXPECT_EQ(form->CurStep(), 2);
    EXPECT_TRUE(AllTicked(form->Migration().cdsBaseData));
    EXPECT_TRUE(AllTicked(form->Migration().cdsInit));
    // Both refusal texts begin with these characters, so this rules out a refusal by either Next
    // and lets other boxes pass.
    EXPECT_TRUE(boxes.Texts().filter(QStringLiteral("先连接")).isEmpty());
}
