// The main form's windows at the places and sizes of the original layout.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "shell/main_form.h"
#include "shell/selection_grid.h"

namespace shell {

namespace {

// The size is in pixels, not points, so the text does not grow with the screen's DPI while the
// controls keep their fixed pixel rectangles.
QFont SongTi() {
    QFont f(QStringLiteral("宋体"));
    f.setPixelSize(12);
    return f;
}

// A caption whose right edge sits at x 89, beside the field at x 96.
QLabel* Caption(QWidget* parent, const QString& text, int top) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(4, top, 85, 20);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Makes caption and field as a pair at the same top; the field spans x 96 to 281. Both belong to
// the parent, so the returned pointer must not be deleted while the parent lives.
QLineEdit* Edit(QWidget* parent, const QString& caption, int top, bool password = false) {
    Caption(parent, caption, top);
    auto* e = new QLineEdit(parent);
    e->setGeometry(96, top, 185, 20);
    if (password) {
        e->setEchoMode(QLineEdit::Password);
        // The property takes a character code: 42 is the asterisk, shown instead of the style's
        // own mask character.
        e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    }
    return e;
}

QSpinBox* Port(QWidget* parent, const QString& caption, int top) {
    Caption(parent, caption, top);
    auto* s = new QSpinBox(parent);
    s->setGeometry(96, top, 73, 21);
    // A QSpinBox starts with the range 0 to 99 and clamps what it is given; without this line a
    // port such as 1433 would become 99.
    s->setRange(0, 65535);
    return s;
}

QPushButton* Button(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(left, top, width, height);
    return b;
}

// A fact row: caption and the (empty) fact in dark grey.
QLabel* Fact(QWidget* parent, const QString& caption, int top, int width) {
    // The caption is 20 high and the fact 14, so starting 3 higher centres both on one line: for
    // top 235 the caption covers 232 to 252 and the fact 235 to 249, both with their middle at
    // 242.
    Caption(parent, caption, top - 3);
    auto* l = new QLabel(parent);
    l->setGeometry(96, top, width, 14);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, QColor(0x48, 0x48, 0x48));
    l->setPalette(pal);
    l->setFont(SongTi());
    return l;
}

// The five fact rows of a group box, the same on both sides.
void FactRows(QWidget* box, std::initializer_list<QLabel**> labels) {
    // The labels are paired with these rows by position, so a caller passes at most five, in this
    // order. The widest row ends at 96 + 257 = 353, inside boxes 361 and 359 wide.
    static const struct {
        const char* caption;
        int top;
        int width;
    } rows[] = {// 257 rather than 241: with the fallback CJK font the longest target caption
                // needs it, and it still ends inside the group box.
                {"会计制度:", 235, 257}, {"科目结构:", 263, 257}, {"启用期间:", 290, 201},
                {"进销存期间:", 317, 209}, {"财务期间:", 345, 193}};
    int i = 0;
    for (QLabel** label : labels) {
        *label = Fact(box, QString::fromUtf8(rows[i].caption), rows[i].top, rows[i].width);
        ++i;
    }
}

}  // namespace

// Needs migration_ to be set already, because BuildOptionsPage reads its data sets. The two pages
// lie over each other at (20, 20), and only the connection page starts visible.
void TfrmVelmTrnToOrsk::BuildLayout() {
    setWindowTitle(QStringLiteral("VelmoraTarn、Pellum系列迁移数据到Orvik、Halden工具  V10.11"));
    // CustomizeWindowHint switches off the default title bar buttons, leaving just those listed:
    // the window gets a close button but no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // 807 x 526 with the frame of a resizable window; the controls' places are in the client area.
    resize(791, 487);
    // Child widgets inherit this font, which is why Caption, Edit, Port and Button set none.
    setFont(SongTi());

    Bevel1 = new QFrame(this);
    Bevel1->setGeometry(9, 422, 769, 9);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setLineWidth(1);

    // Qt's default tab order follows creation, so the pages come before the buttons below them.
    BuildConnectionPage();
    BuildOptionsPage();

    btnPrev = Button(this, QStringLiteral("上一步"), 28, 440, 89, 33);
    btnNext = Button(this, QStringLiteral("下一步"), 130, 440, 89, 33);
    btnImport = Button(this, QStringLiteral("开始导入"), 531, 441, 88, 33);
    Button6 = Button(this, QStringLiteral("取消"), 640, 441, 85, 33);
    // The form opens on the first page: there is nothing to go back to, and the import cannot be
    // started from it.
    btnPrev->setEnabled(false);
    btnImport->setEnabled(false);
}

void TfrmVelmTrnToOrsk::BuildConnectionPage() {
    Panel1 = new QWidget(this);
    Panel1->setGeometry(20, 20, 756, 403);

    GroupBox1 = new QGroupBox(QStringLiteral(" 源账套数据库 (SQLServer) "), Panel1);
    GroupBox1->setGeometry(13, 7, 361, 385);
    edtSQLServerName = Edit(GroupBox1, QStringLiteral("服务器:"), 26);
    edtSQLInstance = Edit(GroupBox1, QStringLiteral("数据库实例:"), 58);
    seSQLPort = Port(GroupBox1, QStringLiteral("数据库端口:"), 90);
    edtSQLLogin = Edit(GroupBox1, QStringLiteral("数据库登录名:"), 123);
    edtSQLPassword = Edit(GroupBox1, QStringLiteral("数据库密码:"), 153, true);
    edtSQLDBName = Edit(GroupBox1, QStringLiteral("账套数据库:"), 186);
    Button3 = Button(GroupBox1, QStringLiteral("连接"), 296, 182, 50, 25);
    FactRows(GroupBox1, {&lblCorpName, &lblSubjectLev, &lblStart, &lblJXCTerm, &lblCWTerm});

    GroupBox2 = new QGroupBox(QStringLiteral("目标账套数据库 (PostgreSQL) "), Panel1);
    GroupBox2->setGeometry(389, 8, 359, 385);
    // There is no instance row on this side, so the fields from the port down sit 36 pixels higher
    // than in GroupBox1 (port 54 against 90, database 150 against 186). The fact rows keep the
    // same tops in both boxes.
    edtPGServerName = Edit(GroupBox2, QStringLiteral("服务器:"), 26);
    sePGPort = Port(GroupBox2, QStringLiteral("数据库端口:"), 54);
    edtPGLogin = Edit(GroupBox2, QStringLiteral("数据库登录名:"), 87);
    edtPGPassword = Edit(GroupBox2, QStringLiteral("数据库密码:"), 117, true);
    edtPGDBName = Edit(GroupBox2, QStringLiteral("账套数据库:"), 150);
    Button4 = Button(GroupBox2, QStringLiteral("连接"), 296, 145, 50, 25);
    FactRows(GroupBox2, {&lblCorpName2, &lblSubjectLev2, &lblStartTerm, &lblJXCTerm2, &lblCWTerm2});
}

void TfrmVelmTrnToOrsk::BuildOptionsPage() {
    Panel2 = new QWidget(this);
    Panel2->setGeometry(20, 20, 761, 401);
    // Showing Panel2 later does not reveal children that were hidden explicitly: rbAllData,
    // ckbSelAll2, dbgInit and dbgBusiness each need their own show().
    Panel2->hide();

    Label13 = new QLabel(QStringLiteral("导入数据:"), Panel2);
    Label13->setGeometry(19, 14, 64, 16);
    rbBaseData = new QRadioButton(QStringLiteral("基础数据"), Panel2);
    rbBaseData->setGeometry(83, 9, 97, 25);
    // Radio buttons with the same parent exclude one another, so checking another one clears this
    // default.
    rbBaseData->setChecked(true);
    rbInitData = new QRadioButton(QStringLiteral("最近月结数做期初数"), Panel2);
    rbInitData->setGeometry(194, 9, 151, 25);
    rbBusiness = new QRadioButton(QStringLiteral("当前期间业务数据"), Panel2);
    rbBusiness->setGeometry(360, 8, 129, 25);
    rbAllData = new QRadioButton(QStringLiteral("整账套数据"), Panel2);
    rbAllData->setGeometry(528, 9, 159, 25);
    rbAllData->setEnabled(false);
    rbAllData->hide();

    ckbSelAll1 = new QCheckBox(QStringLiteral("全选"), Panel2);
    ckbSelAll1->setGeometry(21, 40, 57, 25);
    ckbSelAll2 = new QCheckBox(QStringLiteral("全选"), Panel2);
    ckbSelAll2->setGeometry(365, 40, 57, 25);
    ckbSelAll2->hide();

    dsBaseData.SetDataSet(&migration_->cdsBaseData);
    dsInit.SetDataSet(&migration_->cdsInit);
    dsBill.SetDataSet(&migration_->cdsBill);
    dbgBaseData = CreateSelectionGrid(Panel2, &dsBaseData, QStringLiteral("basename"), QStringLiteral("基础资料"));
    dbgBaseData->setGeometry(13, 72, 716, 297);
    // dbgInit and dbgBusiness share one rectangle, so only one of them can be seen at a time. It
    // also lies within dbgBaseData, which spans x 13 to 729; as later siblings they cover its
    // right half when shown.
    dbgInit = CreateSelectionGrid(Panel2, &dsInit, QStringLiteral("dataname"), QStringLiteral("初始数据类型"));
    dbgInit->setGeometry(365, 72, 361, 297);
    dbgInit->hide();
    dbgBusiness = CreateSelectionGrid(Panel2, &dsBill, QStringLiteral("billname"), QStringLiteral("业务单据"));
    dbgBusiness->setGeometry(365, 72, 361, 297);
    dbgBusiness->hide();
}

}  // namespace shell
