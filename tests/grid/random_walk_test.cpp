// The random walk: each kind of grid of the pack (the editor list, the ledger with money,
// progress, multi-level titles and footers, the lookup lines, the selection list, and a grid of
// generated columns) driven by seeded random actions: keys, clicks, drags, wheel turns, column
// and data-set operations, locks, property flips, layout and stream round trips and
// re-creation, and a text typed into a cell's editor and entered, whose field is then read (on a
// record the data set holds, on an empty list and on a new record, inserted or appended: some
// walks and re-creations start so); a
// second grid and a program's own data link on the same source; handlers of the program on
// every event the grid raises (the link's notice of an edit starting among them), each armed
// by an action to react once: a change (deleting, moving or clearing columns, adding, deleting
// or moving a column other than the current one, closing, replacing or freeing the data set,
// deleting the record, changing or dropping the data source, hiding or deleting the grid,
// throwing, posting, cancelling or moving the record, changing the data set's field list, the
// program's SetCol or SetRow, resizing the window, taking a picture of the grid, refreshing the
// data set's controls, alone or around setting another field, or nothing),
// then a message box, a modal dialog, an event loop of its own or nothing. Each walk runs in a
// child process of this program, so that a sanitizer report, a hang, a Qt warning or a text
// stored wrong ends the child, not the tests; a failed walk is then cut down, action by action,
// to the few that still fail, and the seed and that list are printed.
//
// Environment: GRID_WALK_SEEDS ("1-100" or "3,7"), GRID_WALK_ACTIONS (per seed),
// GRID_WALK_JOBS (children at once) choose the sweep of RandomWalk.Sweep; without
// GRID_WALK_SEEDS the sweep is skipped. The child reads GRID_WALK_SEED and GRID_WALK_KEEP.
#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMessageBox>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

#include "data/client_dataset.h"
#include "data/data_source.h"
#include "grid/kest_blob_editor.h"
#include "grid/kest_inplace_edit.h"
#include "grid/grid_errors.h"
#include "grid/key_events.h"
#include "grid/kest_columns.h"
#include "grid/kest_image_list.h"
#include "grid/velm_db_grid.h"
#include "ledger_grid_fixture.h"
#include "selection_grid_fixture.h"

namespace gridtest {
namespace {

using data::TFieldType;
using DS = grid::TKestDisplayStyle;
using BS = grid::TKestColumnButtonStyle;

// Modal windows (message boxes, dialogs) the program's handlers have open now, and pictures of
// the grid they are taking.
int dialogsOpen = 0;
int picturesTaking = 0;

// Ends the walk in the child with the reason named.
[[noreturn]] void Fail(const QString& why);

// Seeds and length of the walks every test run makes (under each build of CI), chosen so that a
// guard put back fails one of them, not only the long walk: 6 (action 89) and 4 (action 12) fail
// under the sanitizers when a paint nested in the grid's paint (the program's picture of the
// grid) may paint; 12 (action 92) and 9 (action 16) when the window's new size and exposure reach
// it in a dialog's loop under the grid's paint; 12 (action 92) and 34 (action 24) when the window
// may repaint inside the editor's paint; 6 (action 0) and 2 (action 140) when the user's key is
// refused because the data set told its links of a change (going into insert on an empty list or
// a new record, the program refreshing its controls) or because the program changed another
// column; 12 (action 36) under the sanitizers when a cell's paint goes on after the program's
// cell handler freed what the cell shows.
constexpr int kCiSeeds[] = {6, 12, 2, 4, 9, 34};
constexpr int kCiActions = 170;

// The program's handlers the walk installs, by the index an action arms; hLink is the
// program's own data link told of a move or a change of the record, hLinkEditing the same link
// told that an edit starts or ends.
enum Handler {
    hGetCellParams, hDrawColumnCell, hDrawDataCell, hCellClick, hTitleClick, hColEnter, hColExit, hKeyDown,
    hKeyUp, hKeyPress, hEnterToTab, hSelectCell, hMouseDown, hMouseMove, hMouseUp, hDblClick, hPaint,
    hCellEditing, hCalcFieldInput, hCalcFieldAfterInput, hEditButtonClick, hUpdateEdit, hGetFooterParams,
    hDrawFooterCell, hGetBtnParams, hTitleBtnClick, hCheckButton, hSortMarkingChanged, hColumnMoved,
    hIndicatorClick, hGetIndicatorParams, hLink, hLinkEditing, hCount
};
// What an armed handler changes, once.
enum Reaction {
    rNothing, rDeleteColumn, rDeleteCurrentColumn, rMoveColumn, rClearColumns, rAddColumn, rDeleteOtherColumn,
    rMoveOtherColumn, rCloseData, rReopenData, rReplaceData, rDeleteRecord, rOtherSource, rDropSource, rHideGrid,
    rDeleteLater, rPost, rCancel, rMoveRecord, rFieldList, rSetCol, rSetRow, rResize, rPicture, rThrow, rRefresh,
    rRefreshAround, rCount
};
// What the handler does after its change.
enum Then { tNothing, tMessageBox, tDialog, tEventLoop, tCount };

// Whether the user's cell and what was typed into it stay through a reaction: the change
// leaves the current column, its field and the data alone (another column added, freed or
// moved, the controls refreshed, another field set), and nothing runs the event loop but the
// program's own wait. A message box or a
// dialog takes the focus, which ends the edit as any leave of the grid does; a picture or a
// resize runs the grid's layout and paint, which may load the editor from the field anew.
bool KeepsTheCell(Reaction r, Then t) {
    const bool change = r == rNothing || r == rAddColumn || r == rDeleteOtherColumn || r == rMoveOtherColumn ||
                        r == rRefresh || r == rRefreshAround;
    return change && (t == tNothing || (t == tEventLoop && r == rNothing));
}

enum class Kind {
    Key,
    Click,
    DoubleClick,
    Drag,
    Wheel,
    Type,
    Column,
    Data,
    Lock,
    Flip,
    RoundTrip,
    Recreate,
    Resize,
    Scroll,
    Popup,
    Memo,
    Enter,
    Count
};

struct Action {
    Kind kind;
    int a, b, c, d;
    int armed;  // a handler armed for this action (handler + hCount * reaction), or -1
};

// The actions of a seed, fixed before the walk so that any subset can be replayed: each
// action's numbers are read against the grid as it is when the action runs.
std::vector<Action> Plan(unsigned seed, int count) {
    std::mt19937 rng(seed);
    // Weights of the kinds, in the order of Kind.
    const int weights[] = {30, 14, 4, 6, 5, 6, 10, 9, 4, 8, 2, 1, 1, 3, 3, 1, 6};
    std::discrete_distribution<int> kind(std::begin(weights), std::end(weights));
    std::uniform_int_distribution<int> any(0, 1 << 20);
    std::vector<Action> plan;
    plan.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        Action a{Kind(kind(rng)), any(rng), any(rng), any(rng), any(rng), -1};
        const int arm = any(rng);
        if (arm % 4 == 0) a.armed = (arm / 4) % (int(hCount) * int(rCount) * int(tCount));
        // A text entered arms, every other time, a handler the edit calls, half of those with a
        // reaction that keeps the cell: the shapes where what the keys store can be known.
        if (a.kind == Kind::Enter && arm % 2) {
            static const Handler editing[] = {hLinkEditing, hKeyPress, hKeyDown, hCellEditing,
                                              hUpdateEdit,  hGetCellParams, hLink, hKeyUp};
            static const Reaction keeping[] = {rNothing,         rAddColumn, rDeleteOtherColumn,
                                               rMoveOtherColumn, rRefresh,   rRefreshAround};
            const int k = arm / 2;
            const Handler h = editing[size_t(k) % std::size(editing)];
            const int rest = k / int(std::size(editing));
            const bool keep = rest % 2;
            const Reaction r = keep ? keeping[size_t(rest / 2) % std::size(keeping)] : Reaction(rest / 2 % rCount);
            const Then t = keep ? (r == rNothing && rest / 64 % 2 ? tEventLoop : tNothing) : Then(rest / 64 % tCount);
            a.armed = int(h) + int(hCount) * (int(r) + int(rCount) * int(t));
        }
        plan.push_back(a);
    }
    return plan;
}

// ---- the walk, inside the child ---------------------------------------------------------------------

class Walk {
public:
    explicit Walk(unsigned seed) : seed_(seed) {}
    ~Walk() { TearDown(); }

    void Run(const std::vector<Action>& plan, const std::vector<int>& keep) {
        Build(int(seed_ % 5));
        StartOn(int(seed_ / 5 % 4));
        for (int i : keep) {
            current_.store(i);
            const Action& a = plan[size_t(i)];
            std::fprintf(stderr, "walk #%d ", i);
            if (!grid_) Build(kind_);
            armed_ = a.armed;
            if (armed_ >= 0)
                std::fprintf(stderr, "[armed %d/%d/%d] ", armed_ % hCount, armed_ / hCount % rCount,
                             armed_ / hCount / rCount);
            action_ = &a;
            cellTaken_ = false;
            keysIn_ = reloadedAt_ = -1;
            programSet_.clear();
            Do(a);
            std::fprintf(stderr, "\n");
            QApplication::processEvents();
            // The paint the action asked for belongs to it: an armed paint handler fires there.
            if (armed_ >= 0) Paint();
            armed_ = -1;
            if (deleteGridLater_ && grid_) {
                QObject::connect(grid_.get(), &QObject::destroyed, [this] { (void)grid_.release(); });
                grid_->deleteLater();
            }
            deleteGridLater_ = false;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            retiredSets_.clear();
            if (!grid_) Build(kind_);
            if (i % 40 == 0) Paint();
        }
        current_.store(-1);
        ReleaseLocks();
        QApplication::processEvents();
        Paint();
    }
    std::atomic<int>& Current() { return current_; }

private:
    static void Log(const char* fmt, const QString& s = QString()) {
        std::fprintf(stderr, fmt, s.toLocal8Bit().constData());
    }

    // ---- building -------------------------------------------------------------------------
    std::unique_ptr<data::TClientDataSet> MakeSet(int kind) {
        switch (kind) {
            case 0: {
                auto ds = std::make_unique<data::TClientDataSet>();
                ds->AddFieldDef(QStringLiteral("name"), TFieldType::ftString, 20);
                ds->AddFieldDef(QStringLiteral("qty"), TFieldType::ftInteger);
                ds->AddFieldDef(QStringLiteral("price"), TFieldType::ftFloat);
                ds->AddFieldDef(QStringLiteral("day"), TFieldType::ftDateTime);
                ds->AddFieldDef(QStringLiteral("fruit"), TFieldType::ftString, 20);
                ds->AddFieldDef(QStringLiteral("code"), TFieldType::ftString, 4);
                ds->AddFieldDef(QStringLiteral("amount"), TFieldType::ftFloat);
                ds->AddFieldDef(QStringLiteral("note"), TFieldType::ftString, 40);
                ds->AddFieldDef(QStringLiteral("done"), TFieldType::ftBoolean);
                ds->CreateDataSet();
                for (int i = 0; i < 6; ++i) {
                    ds->Append();
                    ds->FieldByName(QStringLiteral("name"))->SetAsString(QStringLiteral("钢材%1").arg(i));
                    ds->FieldByName(QStringLiteral("qty"))->SetAsInteger(10 * i);
                    ds->FieldByName(QStringLiteral("price"))->SetAsFloat(2.5 * i);
                    ds->FieldByName(QStringLiteral("day"))->SetAsDateTime(QDateTime(QDate(2024, 3, 10 + i), QTime()));
                    // One record holds a fruit the column's pick list does not have.
                    ds->FieldByName(QStringLiteral("fruit"))->SetAsString(i == 2 ? QStringLiteral("Cherry")
                                                                                 : QStringLiteral("Apple"));
                    ds->FieldByName(QStringLiteral("code"))->SetAsString(QStringLiteral("B"));
                    if (i % 3) ds->FieldByName(QStringLiteral("amount"))->SetAsFloat(12.34 * i - 20);
                    ds->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("n%1").arg(i));
                    ds->FieldByName(QStringLiteral("done"))->SetAsBoolean(i % 2);
                    ds->Post();
                }
                ds->First();
                return ds;
            }
            case 2: {
                auto ds = std::make_unique<data::TClientDataSet>();
                ds->AddFieldDef(QStringLiteral("goodsid"), TFieldType::ftInteger);
                ds->AddFieldDef(QStringLiteral("qty"), TFieldType::ftFloat);
                ds->AddFieldDef(QStringLiteral("note"), TFieldType::ftMemo);
                ds->AddFieldDef(QStringLiteral("picture"), TFieldType::ftGraphic);
                ds->AddFieldDef(QStringLiteral("state"), TFieldType::ftString, 1);
                data::FieldDef look;
                look.name = QStringLiteral("goodsname");
                look.size = 20;
                ds->AddLookupField(look, {QStringLiteral("goodsid"), goods_.get(), QStringLiteral("id"),
                                          QStringLiteral("name")});
                ds->CreateDataSet();
                for (int i = 0; i < 4; ++i) {
                    ds->Append();
                    ds->FieldByName(QStringLiteral("goodsid"))->SetAsInteger(i % 3 + 1);
                    ds->FieldByName(QStringLiteral("qty"))->SetAsFloat(5 * (i + 1));
                    ds->FieldByName(QStringLiteral("note"))->SetAsString(QStringLiteral("line %1\nsecond").arg(i));
                    ds->FieldByName(QStringLiteral("state"))->SetAsString(i % 2 ? QStringLiteral("N") : QStringLiteral("Y"));
                    ds->Post();
                }
                ds->First();
                return ds;
            }
            case 3:
                return MakeSelectionList(Names(7, 0));
            default: {
                std::vector<Entry> e;
                for (int i = 0; i < 9; ++i)
                    e.push_back({QStringLiteral("摘要%1").arg(i), i % 4 ? std::optional<double>(1234.5 * i - 3000)
                                                                     : std::nullopt,
                                 double(i * 11 % 100)});
                return MakeLedger(e);
            }
        }
    }

    void Build(int kind) {
        // An action that rebuilds spends its armed handler on the old grid or not at all.
        armed_ = -1;
        TearDown();
        kind_ = kind;
        if (!goods_) {
            goods_ = std::make_unique<data::TClientDataSet>();
            goods_->AddFieldDef(QStringLiteral("id"), TFieldType::ftInteger);
            goods_->AddFieldDef(QStringLiteral("name"), TFieldType::ftString, 20);
            goods_->CreateDataSet();
            for (auto [id, name] : {std::pair{1, "Apple"}, std::pair{2, "Abc"}, std::pair{3, "Banana"}}) {
                goods_->Append();
                goods_->FieldByName(QStringLiteral("id"))->SetAsInteger(id);
                goods_->FieldByName(QStringLiteral("name"))->SetAsString(QString::fromLatin1(name));
                goods_->Post();
            }
            images_ = std::make_unique<grid::TKestImageList>(12, 12);
            for (QColor c : {QColor(Qt::green), QColor(Qt::red)}) {
                QPixmap p(12, 12);
                p.fill(c);
                images_->Add(p);
            }
        }
        set_ = MakeSet(kind);
        other_ = MakeSet(kind == 4 ? 1 : kind);
        source_ = std::make_unique<data::TDataSource>(set_.get());
        otherSource_ = std::make_unique<data::TDataSource>(other_.get());
        grid_ = std::make_unique<grid::TVelmDBGrid>();
        QFont songti(QStringLiteral("宋体"));
        songti.setPixelSize(12);
        grid_->setFont(songti);
        grid_->SetTitleFont(songti);
        grid_->SetFooterFont(songti);
        grid_->SetAllowedOperations({grid::TKestDBGridAllowedOperation::alopUpdate,
                                     grid::TKestDBGridAllowedOperation::alopInsert,
                                     grid::TKestDBGridAllowedOperation::alopAppend,
                                     grid::TKestDBGridAllowedOperation::alopDelete});
        const auto add = [this](const char* field, const QString& caption, int width, DS style = DS::dsNormal) {
            grid::TKestColumn* c = grid_->Columns()->Add();
            c->SetFieldName(QString::fromLatin1(field));
            c->Title()->SetCaption(caption);
            c->SetDisplayStyle(style);
            c->SetWidth(width);
            return c;
        };
        if (kind == 0) {
            for (const char* f : {"name", "qty", "price", "day", "fruit", "code", "amount", "note"})
                add(f, QString::fromLatin1(f), 80);
            const QStringList fruits{QStringLiteral("Apple"), QStringLiteral("apricot"), QStringLiteral("Banana")};
            Col(4)->SetPickList(&fruits);
            const QStringList codeNames{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙")};
            const QStringList codes{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
            Col(5)->SetPickList(&codeNames);
            Col(5)->SetKeyList(&codes);
            Col(1)->SetInputStyle(grid::TKestInputStyle::isInteger);
            Col(1)->SetButtonStyle(BS::cbsUpDown);
            Col(2)->SetButtonStyle(BS::cbsCalculator);
            Col(3)->SetButtonStyle(BS::cbsCalendar);
            Col(6)->SetMoneyColCount(7);
            Col(6)->SetDisplayStyle(DS::dsMoney);
            Col(7)->SetButtonStyle(BS::cbsEllipsis);
            grid_->SetOptions(grid_->Options() | grid::TDBGridOptions{grid::TDBGridOption::dgIndicator});
        } else if (kind == 1) {
            add("name", QStringLiteral("摘要"), 80);
            add("amount", QStringLiteral("金额|借方"), 0, DS::dsMoney);
            add("amount", QStringLiteral("金额|贷方"), 0, DS::dsMoney);
            add("rate", QStringLiteral("进度"), 70, DS::dsProgressBar);
            grid_->SetMultiTitle(true);
            grid_->SetShowSerialNo(true);
            grid_->SetFooterRowCount(1);
            Col(1)->SetCalcType(grid::TKestCalcType::ctSum);
            Col(1)->SetShowCalcValue(true);
            Col(3)->SetCalcType(grid::TKestCalcType::ctMax);
            Col(3)->SetShowCalcValue(true);
        } else if (kind == 2) {
            for (const char* f : {"goodsname", "qty", "note", "picture", "state"}) add(f, QString::fromLatin1(f), 100);
            const QStringList states{QStringLiteral("N"), QStringLiteral("Y")};
            Col(4)->SetKeyList(&states);
            Col(4)->SetImageList(images_.get());
            grid_->SetOptionsEx(grid_->OptionsEx() | grid::TKestDBGridOptions{grid::TKestDBGridOption::dghDrawMemoText});
        } else if (kind == 3) {
            add("selected", QStringLiteral("选择"), 55, DS::dsCheckBoxes);
            add("basename", QStringLiteral("基础资料"), 200)->SetReadOnly(true);
        }
        // kind 4: the generated columns of the data set.
        InstallHandlers();
        grid_->SetDataSource(source_.get());
        // A second grid and the program's own link on the same source.
        second_ = std::make_unique<grid::TVelmDBGrid>();
        second_->SetDataSource(source_.get());
        second_->resize(300, 120);
        second_->move(600, 0);
        second_->show();
        link_ = std::make_unique<ProgramLink>(this);
        link_->SetDataSource(source_.get());
        grid_->resize(520, 220);
        grid_->show();
        grid_->activateWindow();
        (void)QTest::qWaitForWindowExposed(grid_.get());
        grid_->setFocus();
        QApplication::processEvents();
    }

    // Each lock goes back to what holds it: the data set's controls come back on whatever
    // became of the grid (the set outlives it, and is freed right after); the grid's locks
    // went with a grid that is gone.
    void ReleaseLocks() {
        while (disabled_ > 0) {
            --disabled_;
            if (disabledSet_) disabledSet_->EnableControls();
        }
        disabledSet_ = nullptr;
        if (!grid_) {
            updates_ = layouts_ = columnUpdates_ = 0;
            return;
        }
        while (updates_ > 0) --updates_, grid_->EndUpdate();
        while (layouts_ > 0) --layouts_, grid_->EndLayout();
        while (columnUpdates_ > 0) --columnUpdates_, grid_->Columns()->EndUpdate();
    }

    void TearDown() {
        ReleaseLocks();
        memo_.reset();
        link_.reset();
        second_.reset();
        grid_.reset();
        source_.reset();
        otherSource_.reset();
        set_.reset();
        other_.reset();
        retiredSets_.clear();
    }

    grid::TKestColumn* Col(int i) const { return grid_->Columns()->Items(i); }
    grid::TKestColumn* AnyCol(int n) const {
        const int count = grid_->Columns()->Count();
        return count ? Col(n % count) : nullptr;
    }
    data::TDataSet* Shown() const { return grid_->DataLink()->DataSet(); }
    QString AnyFieldName(int n) const {
        data::TDataSet* ds = Shown();
        const int count = ds && ds->Active() ? ds->FieldCount() : 0;
        if (count == 0 || n % 7 == 0) return QStringLiteral("nosuchfield");
        return ds->Fields(n % count)->FieldName();
    }
    QWidget* Target() const {
        QWidget* f = QApplication::focusWidget();
        return f ? f : grid_->viewport();
    }
    QPoint AnyPoint(int x, int y) const {
        const QSize s = grid_->viewport()->size();
        return QPoint(x % std::max(1, s.width()), y % std::max(1, s.height()));
    }
    void Paint() {
        if (grid_ && grid_->isVisible()) (void)grid_->viewport()->grab();
        if (second_ && second_->isVisible()) (void)second_->viewport()->grab();
    }

    // ---- the program's handlers ----------------------------------------------------------------
    class ProgramLink : public data::TDataLink {
    public:
        explicit ProgramLink(Walk* walk) : walk_(walk) {}

    protected:
        void DataSetScrolled(int distance) override {
            data::TDataLink::DataSetScrolled(distance);
            walk_->Fire(hLink);
        }
        void RecordChanged(data::TField*) override { walk_->Fire(hLink); }
        void EditingChanged() override { walk_->Fire(hLinkEditing); }

    private:
        Walk* walk_;
    };

    // Runs the armed reaction when `h` is the armed handler, once per action.
    void Fire(Handler h) {
        if (armed_ < 0 || armed_ % hCount != h) return;
        const Reaction r = Reaction(armed_ / hCount % rCount);
        const Then t = Then(armed_ / hCount / rCount);
        armed_ = -1;
        std::fprintf(stderr, " <handler %d reacts %d then %d>", int(h), int(r), int(t));
        if (!KeepsTheCell(r, t)) cellTaken_ = true;
        if ((r == rRefresh || r == rRefreshAround) && keysIn_ >= 0 && reloadedAt_ < 0) reloadedAt_ = keysIn_;
        if (r == rThrow) {
            After(t);
            throw data::Exception(QStringLiteral("the program's handler failed"));
        }
        React(r, h);
        After(t);
    }

    void React(Reaction r, Handler h) {
        // A link's notice comes from inside the data set's own step: the program does not
        // close, post, cancel or move it from there, nor change its fields.
        const bool fromLink = h == hLink || h == hLinkEditing;
        if (!grid_) return;
        grid::TKestDBGridColumns* cols = grid_->Columns();
        data::TDataSet* ds = grid_->DataLink()->DataSet();
        const int n = action_ ? action_->c : 0;
        const int current = std::clamp(grid_->SelectedIndex(), 0, std::max(0, cols->Count() - 1));
        // A column other than the current one; -1 when there is none. Only among columns of the
        // program's own: the grid's generated columns are made anew by any change of theirs.
        const auto other = [&](int k) {
            if (cols->Count() < 2 || cols->State() != grid::TDBGridColumnsState::csCustomized) return -1;
            const int i = k % cols->Count();
            return i == current ? (i + 1) % cols->Count() : i;
        };
        switch (r) {
            case rNothing: return;
            case rDeleteColumn:
                if (cols->Count()) cols->Delete(cols->Count() / 2);
                return;
            case rDeleteCurrentColumn:
                // The column the step is most likely to hold.
                if (cols->Count()) cols->Delete(current);
                return;
            case rMoveColumn:
                if (cols->Count() > 1) cols->Move(0, cols->Count() - 1);
                return;
            case rClearColumns: cols->Clear(); return;
            case rAddColumn:
                if (cols->State() == grid::TDBGridColumnsState::csCustomized)
                    cols->Add()->SetFieldName(AnyFieldName(n));
                return;
            case rDeleteOtherColumn:
                if (const int i = other(n); i >= 0) cols->Delete(i);
                return;
            case rMoveOtherColumn:
                if (const int i = other(n); i >= 0) cols->Move(i, (n / 3) % cols->Count());
                return;
            case rCloseData:
                if (ds && !fromLink) ds->Close();
                return;
            case rReopenData:
                if (ds && !fromLink) {
                    ds->Close();
                    ds->Open();
                }
                return;
            case rReplaceData: {
                if (disabledSet_) return;
                // From a notice of the data set itself the old one is kept (it is still at work
                // on the stack). From the grid's paint handlers it is freed at once: painting
                // runs from the event loop, never inside a call of the data set. From the other
                // handlers it may be (the editor's notice of a post, a scroll), so there it is
                // replaced at once and freed once the action is over, as a program would.
                if (fromLink) {
                    source_->SetDataSet(source_->DataSet() == set_.get() ? other_.get() : set_.get());
                    return;
                }
                auto fresh = MakeSet(kind_);
                for (data::TDataSource* s : {source_.get(), otherSource_.get()})
                    if (s->DataSet() == set_.get()) s->SetDataSet(fresh.get());
                if (!PaintHandler(h)) retiredSets_.push_back(std::move(set_));
                set_ = std::move(fresh);
                return;
            }
            case rDeleteRecord:
                if (ds && ds->Active() && !ds->IsEmpty() && !fromLink) ds->Delete();
                return;
            case rOtherSource: grid_->SetDataSource(otherSource_.get()); return;
            case rDropSource: grid_->SetDataSource(nullptr); return;
            case rHideGrid: grid_->hide(); return;
            case rDeleteLater:
                // Asked for here, done once the action is over. A program asks from inside the
                // event loop, whose deferred deletes wait for that loop; the walk drives the grid
                // from outside any loop, where the first loop the grid opens (a message box, a
                // drop-down) would run them under it.
                if (!fromLink) deleteGridLater_ = true;
                return;
            case rPost:
                if (ds && ds->Active() && !fromLink) ds->CheckBrowseMode();
                return;
            case rCancel:
                if (ds && ds->Active() && !fromLink) ds->Cancel();
                return;
            case rMoveRecord:
                if (ds && ds->Active() && !fromLink) ds->MoveBy(h % 2 ? 1 : -1);
                return;
            case rFieldList:
                if (ds && !fromLink) ChangeFieldList(ds, int(h));
                return;
            case rSetCol: grid_->SetCol(n % std::max(1, grid_->ColCount())); return;
            case rSetRow:
                // Moves the data set's record: not from inside the data set's own step.
                if (!fromLink) grid_->SetRow(n % std::max(1, grid_->RowCount()));
                return;
            case rResize: {
                QWidget* window = grid_->window();
                window->resize(200 + n % 600, 80 + (n / 600) % 300);
                return;
            }
            case rRefresh:
                // The program refreshes its controls: every link hears of the data set anew.
                if (ds && ds->Active()) {
                    ds->DisableControls();
                    ds->EnableControls();
                }
                return;
            case rRefreshAround:
                if (ds && ds->Active()) {
                    ds->DisableControls();
                    try {
                        SetAnotherField(ds);
                    } catch (...) {
                        ds->EnableControls();
                        throw;
                    }
                    ds->EnableControls();
                }
                return;
            case rPicture:
                ++picturesTaking;
                (void)grid_->viewport()->grab();
                --picturesTaking;
                return;
            case rThrow:
            case rCount: return;
        }
    }

    // What the handler does after its change: asks the user in a message box or a dialog, or
    // waits in an event loop of its own (as for a reply from elsewhere).
    void After(Then t) {
        switch (t) {
            case tNothing:
            case tCount: return;
            case tMessageBox: {
                ++dialogsOpen;
                QMessageBox::information(grid_ ? grid_->window() : nullptr, QStringLiteral("walk"),
                                         QStringLiteral("程序的提示"));
                --dialogsOpen;
                return;
            }
            case tDialog: return ShowModalDialog();
            case tEventLoop: {
                QEventLoop loop;
                QTimer::singleShot(5, &loop, &QEventLoop::quit);
                loop.exec();
                return;
            }
        }
    }

    // A modal dialog of the program's: its loop runs until the child's closer closes it.
    static void ShowModalDialog() {
        QDialog dialog;
        ++dialogsOpen;
        dialog.exec();
        --dialogsOpen;
    }

    // What a walk, or a grid made anew, starts on: the records as made, none (an empty list), or
    // a new record inserted or appended before the first of the user's keys.
    void StartOn(int mode) {
        data::TDataSet* ds = Shown();
        if (!ds || !ds->Active()) return;
        switch (mode) {
            case 1:
                Log(" on an empty list");
                while (!ds->IsEmpty()) ds->Delete();
                return;
            case 2: Log(" on an inserted record"); return ds->Insert();
            case 3: Log(" on an appended record"); return ds->Append();
            default: return;
        }
    }

    // The program sets a text field other than the current column's on the record being edited.
    void SetAnotherField(data::TDataSet* ds) {
        const data::TDataSetState s = ds->State();
        if (s != data::TDataSetState::dsEdit && s != data::TDataSetState::dsInsert) return;
        const data::TField* mine = grid_->SelectedField();
        for (int i = 0; i < ds->FieldCount(); ++i) {
            data::TField* f = ds->Fields(i);
            if (f == mine || f->DataType() != TFieldType::ftString || f->FieldKind() != data::TFieldKind::fkData ||
                f->Lookup() || !f->CanModify())
                continue;
            programSet_ = f->FieldName();
            f->SetAsString(QStringLiteral("p"));
            return;
        }
    }

    // The program changes the data set's fields: moves one, or defines one more and creates
    // the data set anew (its records go).
    void ChangeFieldList(data::TDataSet* ds, int n) {
        auto* client = dynamic_cast<data::TClientDataSet*>(ds);
        if (ds->Active() && ds->FieldCount() > 1 && (n % 2 || !client)) {
            ds->MoveField(n % ds->FieldCount(), (n / 2) % ds->FieldCount());
            return;
        }
        if (!client || disabledSet_) return;
        client->AddFieldDef(QStringLiteral("extra%1").arg(++extraFields_), TFieldType::ftString, 10);
        client->CreateDataSet();
    }

    // The handlers only painting calls. The cell parameters are not among them: the editor,
    // a hint and the test of whether a cell may be edited ask for them too, the editor from
    // inside the data set's notice of a post.
    static bool PaintHandler(Handler h) {
        switch (h) {
            case hDrawColumnCell: case hDrawDataCell: case hPaint: case hGetFooterParams:
            case hDrawFooterCell: case hGetBtnParams: case hGetIndicatorParams: return true;
            default: return false;
        }
    }

    void InstallHandlers() {
        grid::TVelmDBGrid* g = grid_.get();
        g->OnGetCellParams = [this](auto*, auto*, QFont&, grid::TColor&, bool&, auto) { Fire(hGetCellParams); };
        g->OnDrawColumnCell = [this](auto*, const auto&, int, auto*, auto) { Fire(hDrawColumnCell); };
        g->OnDrawDataCell = [this](auto*, const auto&, auto*, auto) { Fire(hDrawDataCell); };
        g->OnCellClick = [this](auto*) { Fire(hCellClick); };
        g->OnTitleClick = [this](auto*) { Fire(hTitleClick); };
        g->OnColEnter = [this](auto*) { Fire(hColEnter); };
        g->OnColExit = [this](auto*) { Fire(hColExit); };
        g->OnKeyDown = [this](auto*, int&, auto) { Fire(hKeyDown); };
        g->OnKeyUp = [this](auto*, int&, auto) { Fire(hKeyUp); };
        g->OnKeyPress = [this](auto*, QChar&) { Fire(hKeyPress); };
        g->OnEnterToTab = [this](auto*, int&) { Fire(hEnterToTab); };
        g->OnSelectCell = [this](auto*, int, int, bool&) { Fire(hSelectCell); };
        g->OnMouseDown = [this](auto*, auto, auto, int, int) { Fire(hMouseDown); };
        g->OnMouseMove = [this](auto*, auto, int, int) { Fire(hMouseMove); };
        g->OnMouseUp = [this](auto*, auto, auto, int, int) { Fire(hMouseUp); };
        g->OnDblClick = [this](auto*) { Fire(hDblClick); };
        g->OnPaint = [this](auto*) { Fire(hPaint); };
        g->OnCellEditing = [this](auto*, const auto&) { Fire(hCellEditing); };
        g->OnCalcFieldInput = [this](auto*, data::TField*, bool& can) {
            can = true;
            Fire(hCalcFieldInput);
        };
        g->OnCalcFieldAfterInput = [this](auto*, data::TField*, const QString&) { Fire(hCalcFieldAfterInput); };
        // With a handler the edit button no longer opens the grid's own drop-downs: only on
        // every other seed.
        if (seed_ % 2) g->OnEditButtonClick = [this](auto*, int, auto*) { Fire(hEditButtonClick); };
        g->OnUpdateEdit = [this](const auto&) { Fire(hUpdateEdit); };
        g->OnGetFooterParams = [this](auto*, int, int, auto*, QFont&, grid::TColor&, grid::TAlignment&, auto,
                                      QString&) { Fire(hGetFooterParams); };
        g->OnDrawFooterCell = [this](auto*, int, int, auto*, const auto&, auto) { Fire(hDrawFooterCell); };
        g->OnGetBtnParams = [this](auto*, auto*, QFont&, grid::TColor&, grid::TKestSortMarker&, bool) {
            Fire(hGetBtnParams);
        };
        g->OnTitleBtnClick = [this](auto*, int, auto*) { Fire(hTitleBtnClick); };
        g->OnCheckButton = [this](auto*, int, auto*, bool&) { Fire(hCheckButton); };
        g->OnSortMarkingChanged = [this](auto*) { Fire(hSortMarkingChanged); };
        g->OnColumnMoved = [this](auto*, int, int) { Fire(hColumnMoved); };
        g->OnIndicatorClick = [this](auto*) { Fire(hIndicatorClick); };
        g->OnGetIndicatorParams = [this](auto*, int, const auto&, QPixmap&) { Fire(hGetIndicatorParams); };
    }

    // ---- drop-downs and the memo ------------------------------------------------------------
    void Popup(const Action& a) {
        // The calendar, the calculator, a pick list: go to a column of that kind and open it.
        grid::TKestDBGridColumns* cols = grid_->Columns();
        if (!cols->Count()) return;
        grid::TKestColumn* c = AnyCol(a.b);
        Log("popup on %s", c->FieldName());
        if (a.c % 3 == 0) c->SetButtonStyle(a.c % 2 ? BS::cbsCalendar : BS::cbsCalculator);
        grid_->SetSelectedIndex(c->Index());
        grid_->setFocus();
        QTest::keyClick(Target(), Qt::Key_F2);
        if (!grid_) return;
        if (a.c % 4 == 1) {
            // A letter typed into the editor, then the program moves the cell under it.
            QTest::keyClick(Target(), Qt::Key_A);
            if (!grid_) return;
            std::fprintf(stderr, " program SetCol under the editor");
            grid_->SetCol(a.d % (grid_->ColCount() + 1));
            if (!grid_) return;
        }
        QTest::keyClick(Target(), Qt::Key_Down, Qt::AltModifier);
        static const Qt::Key keys[] = {Qt::Key_Right, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_1, Qt::Key_Plus,
                                       Qt::Key_Return, Qt::Key_Escape};
        for (int i = 0; i < 1 + a.d % 3; ++i) {
            // A handler may have let the grid go while the drop-down ran its own loop.
            if (!grid_) return;
            QWidget* to = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                          : QApplication::activeWindow()    ? QApplication::activeWindow()->focusWidget()
                                                            : nullptr;
            if (!to) to = Target();
            QTest::keyClick(to, keys[size_t(a.a + i) % std::size(keys)]);
            QApplication::processEvents();
        }
        if (!grid_) return;
        if (a.a % 2) QTest::keyClick(Target(), Qt::Key_Escape);
        // A calculator left open is closed as a user would.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("grid::TfrmCalculator") && w->isVisible()) w->close();
    }

    void MemoOp(const Action& a) {
        data::TDataSet* ds = Shown();
        if (!ds || !ds->Active() || !ds->FieldCount()) return;
        if (!memo_) memo_ = std::make_unique<grid::TDBMemo>(nullptr);
        const QString field = ds->Fields(a.b % ds->FieldCount())->FieldName();
        Log("memo on %s", field);
        memo_->SetDataSource(grid_->DataSource());
        memo_->SetDataField(field);
        memo_->LoadFromField();
        if (a.c % 2) {
            memo_->setPlainText(QStringLiteral("第一行\r\n\U00020BB7\u200F右\n") + memo_->toPlainText());
            memo_->StoreToField();
        }
        if (a.d % 3 == 0) memo_.reset();
    }

    // ---- a text entered, and what its field holds ------------------------------------------------
    // A column whose editor takes a text as typed into a text field of the data set's own.
    static bool PlainText(grid::TKestColumn* column) {
        data::TField* f = column ? column->Field() : nullptr;
        return f && f->DataType() == TFieldType::ftString && f->FieldKind() == data::TFieldKind::fkData &&
               !f->Lookup() && !column->HasPickList() && !column->HasKeyList() &&
               column->DisplayStyle() == DS::dsNormal &&
               (column->InputStyle() == grid::TKestInputStyle::isDefault ||
                column->InputStyle() == grid::TKestInputStyle::isString) &&
               (column->ButtonStyle() == BS::cbsAuto || column->ButtonStyle() == BS::cbsNone ||
                column->ButtonStyle() == BS::cbsEllipsis);
    }

    // Opens the editor on a column by F2, types a short text and presses Return. Where the walk
    // can know what the keys store (the editor took the focus on a plain text field the user
    // may change, and every reaction a handler had on the way kept the cell), the record holds
    // what was typed in that field and nothing else changed in it; a failure names both.
    void EnterText(const Action& a) {
        // Mostly a column of a plain text field, when the grid has one.
        const int count = grid_->Columns()->Count();
        if (!count) return;
        grid::TKestColumn* c = AnyCol(a.b);
        for (int i = 0; i < count && a.d % 4; ++i)
            if (PlainText(Col((a.b + i) % count))) {
                c = Col((a.b + i) % count);
                break;
            }
        Log("enter on %s", c->FieldName());
        if (a.d % 3 == 0) {
            // The program lets the user change the cell first.
            Log(" (made editable)");
            const int i = c->Index();
            auto o = grid_->Options();
            o.Set(grid::TDBGridOption::dgEditing, true);
            o.Set(grid::TDBGridOption::dgRowSelect, false);
            grid_->SetOptions(o);
            grid_->SetReadOnly(false);
            if (data::TDataSet* ds = Shown()) ds->SetReadOnly(false);
            // What the program set may have run a handler that changed the columns.
            if (i >= grid_->Columns()->Count()) return;
            c = Col(i);
            c->SetReadOnly(false);
        }
        grid_->SetSelectedIndex(c->Index());
        if (!grid_) return;
        // The user comes back to the grid's window (a dialog may have left none active).
        grid_->activateWindow();
        grid_->setFocus();
        QTest::keyClick(Target(), Qt::Key_F2);
        if (!grid_) return;
        static const char* texts[] = {"xy", "q7", "Zz", "\xE6\x94\xB9" "a", "m"};
        const QString typed = QString::fromUtf8(texts[size_t(a.c) % std::size(texts)]);
        grid::TKestInplaceEdit* editor = grid_->InplaceEditor();
        const int selected = grid_->SelectedIndex();
        grid::TKestColumn* column = selected >= 0 && selected < grid_->Columns()->Count() ? Col(selected) : nullptr;
        data::TField* f = column ? column->Field() : nullptr;
        data::TDataSet* ds = Shown();
        const bool plainText = PlainText(column);
        // A record the data set holds, as it holds it, or a new one: on an empty list the first
        // key appends it, an inserted or appended one is typed into as it is. A record the
        // program is editing may hold what the editor was loaded from no more.
        const bool newRecord = ds && ds->Active() &&
                               (ds->State() == data::TDataSetState::dsInsert ||
                                (ds->State() == data::TDataSetState::dsBrowse && ds->IsEmpty()));
        const bool mayChange = plainText && ds && ds->Active() && ds->CanModify() &&
                               (ds->State() == data::TDataSetState::dsBrowse || newRecord) &&
                               f->CanModify() && !grid_->ReadOnly() && !column->ReadOnly() &&
                               !grid_->DataLink()->ReadOnly() && grid_->AllowedOperationUpdate() && disabled_ == 0;
        bool knowable = mayChange && editor && editor->Visible() && !editor->WrapBox() &&
                        editor->OwnsFocus(QApplication::focusWidget()) && editor->Text() == f->Text() &&
                        !cellTaken_;
        QString expected;
        QString fieldName;
        int recNo = 0;
        // Where a new record stands: an empty list's first record is its first.
        const int newAt = newRecord ? std::max(ds->CursorIndex(), 0) : -1;
        std::vector<std::pair<QString, QString>> others;  // the record's other fields, by name
        if (knowable) {
            expected = editor->Text();
            int caret = editor->cursorPosition();
            if (editor->hasSelectedText()) {
                caret = editor->selectionStart();
                expected.remove(caret, editor->selectedText().size());
            }
            expected.insert(caret, typed);
            knowable = expected.size() <= f->Size();
            fieldName = f->FieldName();
            recNo = ds->RecNo();
            for (int i = 0; i < ds->FieldCount(); ++i)
                if (data::TField* o = ds->Fields(i); o != f && o->FieldKind() == data::TFieldKind::fkData)
                    others.emplace_back(o->FieldName(), o->AsString());
        }
        Log(" type '%s'", typed);
        reloadedAt_ = -1;
        for (qsizetype i = 0; i < typed.size(); ++i) {
            keysIn_ = int(i);
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed.at(i)));
            QApplication::sendEvent(Target(), &press);
            if (!grid_) return;
            keysIn_ = int(i) + 1;
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(typed.at(i)));
            QApplication::sendEvent(Target(), &release);
            if (!grid_) return;
        }
        // The editor the keys went to is still the one in front.
        editor = grid_->InplaceEditor();
        knowable = knowable && editor && editor->Visible() && editor->OwnsFocus(QApplication::focusWidget());
        QTest::keyClick(Target(), Qt::Key_Return);
        keysIn_ = -1;
        // The program refreshing its controls tells the grid its records changed, and the grid
        // loads the editor anew from the field with all its text selected: the keys typed after
        // that replace the text. Before the first key went in the field held what the editor
        // showed, so all that was typed is stored; later, the keys typed before the refresh were
        // the editor's alone, and what stays of them is not the walk's to know.
        if (reloadedAt_ == 0) expected = typed;
        else if (reloadedAt_ > 0) knowable = false;
        // Without dgTabs (or with the program's OnEnterToTab saying no), Return leaves the text
        // in the editor, to be written when the user leaves the cell: the walk leaves it so.
        if (grid_ && knowable && !cellTaken_ && Shown() == ds && ds->Active()) grid_->DataLink()->UpdateRecord();
        if (!grid_ || !knowable || cellTaken_ || Shown() != ds || !ds->Active()) return;
        // Still the record typed into: the new one where it was put (inserting still, or posted
        // there), or the one the data set held.
        const bool inserting = ds->State() == data::TDataSetState::dsInsert;
        if (newRecord ? ds->CursorIndex() != newAt : (inserting || ds->RecNo() != recNo)) return;
        data::TField* now = ds->FindField(fieldName);
        if (!now) return;
        Log(" stored '%s'", now->AsString());
        if (now->AsString() != expected)
            Fail(QStringLiteral("the field %1 holds '%2' after '%3' was typed and entered, not '%4'")
                     .arg(fieldName, now->AsString(), typed, expected));
        for (const auto& [name, value] : others)
            if (data::TField* o = ds->FindField(name); o && name != programSet_ && o->AsString() != value)
                Fail(QStringLiteral("the field %1 changed from '%2' to '%3' when '%4' was entered into %5")
                         .arg(name, value, o->AsString(), typed, fieldName));
    }

    // ---- the actions ----------------------------------------------------------------------
    void Do(const Action& a) {
        try {
            switch (a.kind) {
                case Kind::Key: return Key(a);
                case Kind::Click: return Click(a, false);
                case Kind::DoubleClick: return Click(a, true);
                case Kind::Drag: return Drag(a);
                case Kind::Wheel: return Wheel(a);
                case Kind::Type: return Type(a);
                case Kind::Column: return ColumnOp(a);
                case Kind::Data: return DataOp(a);
                case Kind::Lock: return Lock(a);
                case Kind::Flip: return Flip(a);
                case Kind::RoundTrip: return RoundTrip(a);
                case Kind::Recreate:
                    Log("rebuild");
                    Build(a.a % 5);
                    return StartOn(a.b % 4);
                case Kind::Resize:
                    Log("resize");
                    grid_->resize(200 + a.a % 600, 80 + a.b % 300);
                    return;
                case Kind::Scroll:
                    Log("scroll");
                    grid_->horizontalScrollBar()->setValue(a.a % (grid_->horizontalScrollBar()->maximum() + 1));
                    return;
                case Kind::Popup: return Popup(a);
                case Kind::Memo: return MemoOp(a);
                case Kind::Enter: return EnterText(a);
                case Kind::Count: return;
            }
        } catch (const data::Exception& e) {
            Log(" -> refused: %s", e.Message());
        }
    }
    // What the program's own code (the walk) sees of a handler's throw is the program's.

    void Key(const Action& a) {
        static const Qt::Key keys[] = {
            Qt::Key_Tab,    Qt::Key_Backtab, Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left,   Qt::Key_Right,
            Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home,  Qt::Key_End,      Qt::Key_Return, Qt::Key_Escape,
            Qt::Key_F2,     Qt::Key_Space,   Qt::Key_Insert, Qt::Key_Delete,   Qt::Key_Backspace, Qt::Key_Down,
            Qt::Key_Up,     Qt::Key_Tab,     Qt::Key_Escape, Qt::Key_F4,       Qt::Key_Plus,   Qt::Key_Minus};
        static const Qt::KeyboardModifiers mods[] = {Qt::NoModifier, Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier,
                                                     Qt::ControlModifier, Qt::AltModifier};
        const Qt::Key k = keys[size_t(a.a) % std::size(keys)];
        const Qt::KeyboardModifiers m = mods[size_t(a.b) % std::size(mods)];
        std::fprintf(stderr, "key %d mod %x", int(k), unsigned(m));
        QTest::keyClick(Target(), k, m);
    }

    void Type(const Action& a) {
        static const char* texts[] = {"a",      "apri",        "12",   "-3.5",          "x",
                                      "甲",     "0",           "99999999999", "ab cd",   "",
                                      "a\nb",  "x\r\ny",    "\xF0\xA0\xAE\xB7\xF0\xA0\xAE\xB7",
                                      "\xE2\x80\x8F" "abc", "ab\xF0\x9F\x98\x80" "c"};
        const QString t = QString::fromUtf8(texts[size_t(a.a) % std::size(texts)]);
        Log("type '%s'", t);
        // A character outside the basic plane goes as one key, both halves together.
        for (qsizetype i = 0; i < t.size();) {
            const qsizetype n = t.at(i).isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
            const QString ch = t.mid(i, n);
            i += n;
            QKeyEvent press(QEvent::KeyPress, ch == QLatin1String("\n") ? Qt::Key_Return : 0, Qt::NoModifier, ch);
            QApplication::sendEvent(Target(), &press);
            if (!grid_) return;
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, ch);
            QApplication::sendEvent(Target(), &release);
        }
    }

    void Click(const Action& a, bool twice) {
        const QPoint p = AnyPoint(a.a, a.b);
        const Qt::MouseButton button = a.c % 6 == 0 ? Qt::RightButton : Qt::LeftButton;
        const Qt::KeyboardModifiers m = a.d % 5 == 0 ? Qt::ShiftModifier : (a.d % 7 == 0 ? Qt::ControlModifier
                                                                                          : Qt::NoModifier);
        std::fprintf(stderr, "%s %d,%d button %d mod %x", twice ? "double-click" : "click", p.x(), p.y(),
                     int(button), unsigned(m));
        if (twice) QTest::mouseDClick(grid_->viewport(), button, m, p);
        else QTest::mouseClick(grid_->viewport(), button, m, p);
    }

    void Drag(const Action& a) {
        // Mostly from the title row: sizing borders and column moves start there.
        const QPoint from = AnyPoint(a.a, a.b % 3 ? a.b % 20 : a.b);
        const QPoint to = AnyPoint(a.c, a.d % 4 ? from.y() : a.d);
        std::fprintf(stderr, "drag %d,%d to %d,%d", from.x(), from.y(), to.x(), to.y());
        QWidget* v = grid_->viewport();
        QTest::mousePress(v, Qt::LeftButton, {}, from);
        for (int i = 1; i <= 4; ++i) {
            if (!grid_) return;
            const QPoint p = from + (to - from) * i / 4;
            QMouseEvent move(QEvent::MouseMove, p, v->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(v, &move);
        }
        QTest::mouseRelease(v, Qt::LeftButton, {}, to);
    }

    void Wheel(const Action& a) {
        const QPoint p = AnyPoint(a.a, a.b);
        const int delta = (a.c % 2 ? 120 : -120) * (1 + a.d % 2);
        std::fprintf(stderr, "wheel %d at %d,%d", delta, p.x(), p.y());
        QWheelEvent e(p, grid_->viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(Target() == grid_.get() ? grid_->viewport() : Target(), &e);
    }

    void ColumnOp(const Action& a) {
        grid::TKestDBGridColumns* cols = grid_->Columns();
        grid::TKestColumn* c = AnyCol(a.b);
        switch (a.a % 22) {
            case 0: {
                const QString f = AnyFieldName(a.c);
                Log("column add %s", f);
                cols->Add()->SetFieldName(f);
                return;
            }
            case 1:
                if (!cols->Count()) return;
                Log("column delete");
                cols->Delete(a.b % cols->Count());
                return;
            case 2:
                if (a.c % 4) return Log("column (kept)");
                Log("columns clear");
                cols->Clear();
                return;
            case 3:
                if (!cols->Count()) return;
                Log("column move");
                cols->Move(a.b % cols->Count(), a.c % cols->Count());
                return;
            case 4:
                if (!c) return;
                Log("column field %s", AnyFieldName(a.c));
                c->SetFieldName(AnyFieldName(a.c));
                return;
            case 5:
                if (!c) return;
                Log("column visible");
                c->SetVisible(!c->Visible());
                return;
            case 6:
                if (!c) return;
                Log("column width");
                c->SetWidth(a.c % 160 - 10);
                return;
            case 7:
                if (!c) return;
                Log("column display style");
                c->SetDisplayStyle(DS(a.c % 4));
                return;
            case 8:
                if (!c) return;
                Log("column button style");
                c->SetButtonStyle(BS(a.c % 8));
                return;
            case 9:
                if (!c) return;
                Log("column read-only");
                c->SetReadOnly(!c->ReadOnly());
                return;
            case 10:
                if (!c) return;
                Log("column money digits");
                c->SetMoneyColCount(a.c % 16);
                return;
            case 11: {
                if (!c) return;
                static const char* captions[] = {"金额|借方", "金额|贷方", "A|B|x", "B|y", "摘要", "", "|", "A||z"};
                const QString t = QString::fromUtf8(captions[size_t(a.c) % std::size(captions)]);
                Log("column caption '%s'", t);
                c->Title()->SetCaption(t);
                return;
            }
            case 12:
                if (!c) return;
                Log("column sort marker");
                c->Title()->SetSortMarker(grid::TKestSortMarker(a.c % 3));
                return;
            case 13:
                if (!c) return;
                Log("column footer");
                c->SetCalcType(grid::TKestCalcType(a.c % 6));
                c->SetShowCalcValue(a.d % 3 != 0);
                return;
            case 14: {
                if (!c) return;
                Log("column font");
                QFont f = grid_->font();
                f.setPixelSize(8 + a.c % 14);
                c->SetFont(f);
                return;
            }
            case 15:
                if (!c) return;
                Log("column alignment");
                c->SetAlignment(grid::TAlignment(a.c % 3));
                return;
            case 16:
                if (!c) return;
                Log("column restore defaults");
                c->RestoreDefaults();
                return;
            case 17:
                Log("columns state");
                cols->SetState(a.c % 2 ? grid::TDBGridColumnsState::csDefault : grid::TDBGridColumnsState::csCustomized);
                return;
            case 18:
                if (!c) return;
                Log("column index");
                c->SetIndex(a.c % (cols->Count() + 1));
                return;
            case 19:
                if (!c) return;
                Log("column title button");
                c->Title()->SetTitleButton(!c->Title()->TitleButton());
                return;
            case 20: {
                if (!c) return;
                Log("column pick list");
                const QStringList lines{QStringLiteral("apricot"), QStringLiteral("Apple"), QStringLiteral("甲")};
                c->SetPickList(a.c % 3 ? &lines : nullptr);
                return;
            }
            default:
                if (!c) return;
                Log("column width bounds");
                c->SetMinWidth(a.c % 40);
                c->SetMaxWidth(a.d % 3 ? 0 : 40 + a.d % 100);
                return;
        }
    }

    void DataOp(const Action& a) {
        data::TDataSet* ds = Shown();
        switch (a.a % 17) {
            case 0:
                if (!ds || !ds->Active()) return;
                Log("data next/prior");
                ds->MoveBy(a.b % 2 ? 1 : -1);
                return;
            case 1:
                if (!ds || !ds->Active()) return;
                Log("data first/last");
                a.b % 2 ? ds->First() : ds->Last();
                return;
            case 2:
                if (!ds || !ds->Active()) return;
                Log("data append");
                ds->Append();
                return;
            case 3:
                if (!ds || !ds->Active()) return;
                Log("data post");
                ds->CheckBrowseMode();
                return;
            case 4:
                if (!ds || !ds->Active()) return;
                Log("data cancel");
                ds->Cancel();
                return;
            case 5:
                if (!ds || !ds->Active() || ds->IsEmpty()) return;
                Log("data delete");
                ds->Delete();
                return;
            case 6:
                if (!ds) return;
                Log("data close/open");
                ds->Close();
                if (a.b % 4) ds->Open();
                return;
            case 7:
                if (!ds) return;
                Log("data open");
                ds->Open();
                return;
            case 8:
                if (!ds || disabled_ >= 2 || (disabledSet_ && disabledSet_ != ds)) return;
                Log("data disable controls");
                disabledSet_ = ds;
                ++disabled_;
                ds->DisableControls();
                return;
            case 9:
                if (disabled_ == 0) return;
                Log("data enable controls");
                --disabled_;
                disabledSet_->EnableControls();
                if (disabled_ == 0) disabledSet_ = nullptr;
                return;
            case 10: {
                static const char* names[] = {"main", "other", "none"};
                const int which = a.b % 3;
                Log("grid source %s", QString::fromLatin1(names[which]));
                grid_->SetDataSource(which == 0 ? source_.get() : which == 1 ? otherSource_.get() : nullptr);
                return;
            }
            case 11:
                Log("source data set swap");
                if (source_->DataSet() == set_.get()) source_->SetDataSet(other_.get());
                else source_->SetDataSet(set_.get());
                return;
            case 12: {
                // The program replaces a data set: a new one behind the source, the old one freed.
                if (disabledSet_) return;
                Log("data set replaced");
                auto fresh = MakeSet(kind_);
                std::unique_ptr<data::TClientDataSet>& old = a.b % 2 ? set_ : other_;
                for (data::TDataSource* s : {source_.get(), otherSource_.get()})
                    if (s->DataSet() == old.get()) s->SetDataSet(fresh.get());
                old = std::move(fresh);
                return;
            }
            case 13:
                if (!ds || !ds->Active() || ds->FieldCount() < 2) return;
                Log("data move field");
                ds->MoveField(a.b % ds->FieldCount(), a.c % ds->FieldCount());
                return;
            case 14:
                if (!ds || !ds->Active()) return;
                Log("data edit field");
                ds->Edit();
                // A handler the edit fired may have closed the data set.
                if (!ds->Active() || !ds->FieldCount()) return;
                if (data::TField* f = ds->Fields(a.b % ds->FieldCount()); f && f->DataType() == TFieldType::ftString)
                    f->SetAsString(QStringLiteral("改%1").arg(a.c % 100));
                return;
            case 15:
                if (!ds || !ds->Active()) return;
                Log("data insert");
                ds->Insert();
                return;
            default:
                if (!ds) return;
                Log("data read-only");
                ds->SetReadOnly(!ds->ReadOnly());
                return;
        }
    }

    void Lock(const Action& a) {
        // Now and then an end without its begin, as a program's unbalanced code calls it.
        if (a.c % 9 == 0) {
            Log("unbalanced end");
            switch (a.a % 3) {
                case 0: return grid_->EndUpdate();
                case 1: return grid_->EndLayout();
                default: return grid_->Columns()->EndUpdate();
            }
        }
        switch (a.a % 6) {
            case 0:
                if (updates_ >= 2) return;
                Log("BeginUpdate");
                ++updates_;
                grid_->BeginUpdate();
                return;
            case 1:
                if (!updates_) return;
                Log("EndUpdate");
                --updates_;
                grid_->EndUpdate();
                return;
            case 2:
                if (layouts_ >= 2) return;
                Log("BeginLayout");
                ++layouts_;
                grid_->BeginLayout();
                return;
            case 3:
                if (!layouts_) return;
                Log("EndLayout");
                --layouts_;
                grid_->EndLayout();
                return;
            case 4:
                if (columnUpdates_ >= 2) return;
                Log("columns BeginUpdate");
                ++columnUpdates_;
                grid_->Columns()->BeginUpdate();
                return;
            default:
                if (!columnUpdates_) return;
                Log("columns EndUpdate");
                --columnUpdates_;
                grid_->Columns()->EndUpdate();
                return;
        }
    }

    void Flip(const Action& a) {
        switch (a.a % 20) {
            case 0: {
                auto o = grid_->Options();
                const auto bit = grid::TDBGridOption(a.b % 13);
                o.Set(bit, !o.Has(bit));
                std::fprintf(stderr, "option %d", a.b % 13);
                grid_->SetOptions(o);
                return;
            }
            case 1: {
                auto o = grid_->OptionsEx();
                const auto bit = grid::TKestDBGridOption(a.b % 16);
                o.Set(bit, !o.Has(bit));
                std::fprintf(stderr, "option ex %d", a.b % 16);
                grid_->SetOptionsEx(o);
                return;
            }
            case 2: Log("serial no"); return grid_->SetShowSerialNo(!grid_->ShowSerialNo());
            case 3: Log("row highlight"); return grid_->SetRowHighlight(!grid_->RowHighlight());
            case 4: Log("multi title"); return grid_->SetMultiTitle(!grid_->MultiTitle());
            case 5: Log("footer rows"); return grid_->SetFooterRowCount(a.b % 3);
            case 6: Log("frozen columns"); return grid_->SetFrozenColCount(a.b % 4);
            case 7: Log("auto fit"); return grid_->SetAutoFitColWidths(!grid_->AutoFitColWidths());
            case 8: Log("read-only grid"); return grid_->SetReadOnly(!grid_->ReadOnly());
            case 9: Log("title lines"); return grid_->SetTitleLines(a.b % 3);
            case 10: Log("row lines"); return grid_->SetRowLines(a.b % 3);
            case 11: {
                Log("row height");
                static const int heights[] = {0, 1, 2, 17, 29, 300};
                return grid_->SetRowHeight(a.c % 4 ? a.b % 30 : heights[size_t(a.b) % std::size(heights)]);
            }
            case 12: Log("title height"); return grid_->SetTitleHeight(a.b % 30);
            case 13: Log("calc row"); return grid_->SetShowCalcRow(!grid_->ShowCalcRow());
            case 14: Log("red word"); return grid_->SetRedWord(!grid_->RedWord());
            case 15: {
                Log("grid font");
                QFont f = grid_->font();
                static const int sizes[] = {1, 2, 60, 96};
                f.setPixelSize(a.c % 4 ? 9 + a.b % 12 : sizes[size_t(a.b) % std::size(sizes)]);
                grid_->setFont(f);
                return;
            }
            case 16: Log("margin text"); return grid_->SetMarginText(!grid_->MarginText());
            case 17: Log("indicator width"); return grid_->SetIndicatorBarWidth(a.b % 30);
            case 18: Log("col"); return grid_->SetCol(a.b % (grid_->ColCount() + 1));
            default: Log("selected index"); return grid_->SetSelectedIndex(a.b % (grid_->Columns()->Count() + 1));
        }
    }

    void RoundTrip(const Action& a) {
        switch (a.a % 3) {
            case 0: {
                Log("columns stream round trip");
                QBuffer buffer;
                buffer.open(QIODevice::ReadWrite);
                grid_->Columns()->SaveToStream(buffer);
                buffer.seek(0);
                grid_->Columns()->LoadFromStream(buffer);
                return;
            }
            case 1: {
                Log("grid layout round trip");
                const QString file = dir_.filePath(QStringLiteral("layout.ini"));
                grid_->SaveGridLayoutIni(file, QStringLiteral("walk"), a.b % 2);
                using P = grid::TKestDBGridRestoreParam;
                grid_->RestoreGridLayoutIni(file, QStringLiteral("walk"),
                                            {P::grpColIndex, P::grpColWidths, P::grpSortMarker, P::grpColVisible,
                                             P::grpRowHeight});
                return;
            }
            default: {
                Log("columns layout round trip");
                const QString file = dir_.filePath(QStringLiteral("columns.ini"));
                grid_->SaveColumnsLayoutIni(file, QStringLiteral("walk"), a.b % 2);
                using P = grid::TKestColumnRestoreParam;
                grid_->RestoreColumnsLayoutIni(file, QStringLiteral("walk"),
                                               {P::crpColIndex, P::crpColWidths, P::crpSortMarker, P::crpColVisible,
                                                P::crpFieldName});
                return;
            }
        }
    }

    unsigned seed_;
    int kind_ = 0;
    std::atomic<int> current_{-1};
    QTemporaryDir dir_;
    std::unique_ptr<data::TClientDataSet> goods_;
    std::unique_ptr<grid::TKestImageList> images_;
    std::unique_ptr<data::TClientDataSet> set_;
    std::unique_ptr<data::TClientDataSet> other_;
    std::vector<std::unique_ptr<data::TClientDataSet>> retiredSets_;  // replaced during the action
    bool deleteGridLater_ = false;  // a handler let the grid go during the action
    std::unique_ptr<data::TDataSource> source_;
    std::unique_ptr<data::TDataSource> otherSource_;
    std::unique_ptr<grid::TVelmDBGrid> grid_;
    std::unique_ptr<grid::TVelmDBGrid> second_;
    std::unique_ptr<ProgramLink> link_;
    std::unique_ptr<grid::TDBMemo> memo_;
    int armed_ = -1;
    const Action* action_ = nullptr;  // the action running
    bool cellTaken_ = false;          // a reaction during the action may have taken the user's cell
    QString programSet_;              // a field a reaction of the action set, by name
    int keysIn_ = -1;                 // while a text is entered: the keys of it gone in so far
    int reloadedAt_ = -1;             // ... when a reaction refreshed the data set's controls
    int updates_ = 0;
    int layouts_ = 0;
    int columnUpdates_ = 0;
    int disabled_ = 0;
    data::TDataSet* disabledSet_ = nullptr;
    int extraFields_ = 0;
};

// What ends a walk in the child: a message the whole program reads as a failure.
void Fail(const QString& why) {
    std::fprintf(stderr, "\nwalk-failure: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::abort();
}

// The Qt warnings a walk lets pass, each only while what causes it by itself is under way,
// whatever the grid does, and why. A modal window of the program's (a message box, a dialog)
// causes none: while one is open every warning is the grid's.
struct AllowedWarning {
    const char* start;   // how the warning begins
    const int* during;   // what must be under way
    const char* why;
};
const AllowedWarning kAllowedWarnings[] = {
    {"QWidget::repaint: Recursive repaint detected", &picturesTaking,
     "the program takes a picture of the grid from a handler the grid's paint calls: Qt notes the paint "
     "nested in the paint under way, and the grid refuses it"},
};

void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtDebugMsg || type == QtInfoMsg) return;
    // The offscreen platform plugin's own notes are no fault of the grid.
    const QString category = QString::fromLatin1(context.category ? context.category : "");
    if (category.startsWith(QLatin1String("qt.qpa")) || message.startsWith(QLatin1String("This plugin does not support")))
        return;
    // Every other warning is the grid's, also while a handler's dialog is open: the grid holds
    // its window's repaints and new sizes while it or its editor paints, so that Qt never paints
    // the grid again under the paint under way ("QWidget::repaint: Recursive repaint detected")
    // nor ends the window's paint under its painter.
    for (const AllowedWarning& w : kAllowedWarnings)
        if (*w.during > 0 && message.startsWith(QLatin1String(w.start))) return;
    Fail(QStringLiteral("Qt warning: %1").arg(message));
}

// ---- the parent: children, their verdicts, and cutting a failure down ---------------------

// Generous: a real hang is caught by the child's own watchdog (an action that does not return
// within 30 s); this limit only catches a child that stops without one, on a loaded machine too.
int LimitSeconds(int actions) { return 120 + actions / 4; }

struct Verdict {
    bool failed = false;
    QString reason;
    int lastAction = -1;  // the last action the child began
    QString log;
};

Verdict RunChild(unsigned seed, int actions, const std::vector<int>* keep) {
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("GRID_WALK_SEED"), QString::number(seed));
    env.insert(QStringLiteral("GRID_WALK_ACTIONS"), QString::number(actions));
    env.remove(QStringLiteral("GRID_WALK_SEEDS"));
    if (keep) {
        QStringList list;
        for (int i : *keep) list << QString::number(i);
        env.insert(QStringLiteral("GRID_WALK_KEEP"), list.join(QLatin1Char(',')));
    }
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RandomWalkChild.Walks")});
    Verdict v;
    if (!child.waitForStarted(30000)) {
        v.failed = true;
        v.reason = QStringLiteral("the child did not start");
        return v;
    }
    QByteArray out;
    QElapsedTimer clock;
    clock.start();
    const qint64 limit = qint64(LimitSeconds(actions)) * 1000;
    bool hung = false;
    while (!child.waitForFinished(200)) {
        out += child.readAll();
        if (clock.elapsed() > limit) {
            hung = true;
            child.kill();
            child.waitForFinished(10000);
            break;
        }
    }
    out += child.readAll();
    v.log = QString::fromLocal8Bit(out);
    const qsizetype at = v.log.lastIndexOf(QLatin1String("walk #"));
    if (at >= 0) v.lastAction = v.log.mid(at + 6, 12).section(QLatin1Char(' '), 0, 0).toInt();
    const qsizetype failure = v.log.indexOf(QLatin1String("walk-failure: "));
    if (hung) v.reason = QStringLiteral("hang (no end within %1 s)").arg(LimitSeconds(actions));
    else if (v.log.contains(QLatin1String("ERROR: AddressSanitizer"))) v.reason = QStringLiteral("AddressSanitizer report");
    else if (v.log.contains(QLatin1String("runtime error:"))) v.reason = QStringLiteral("UndefinedBehaviorSanitizer report");
    else if (failure >= 0) v.reason = v.log.mid(failure + 14).section(QLatin1Char('\n'), 0, 0);
    else if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        v.reason = QStringLiteral("the child ended with code %1").arg(child.exitCode());
    v.failed = !v.reason.isEmpty();
    return v;
}

// Cuts the actions down to a set that still fails: first everything after the last action
// begun, then halves, quarters, ... and finally single actions, each tried in a child. Stops
// trying after a time budget, keeping the shortest failing list so far.
std::vector<int> Minimise(unsigned seed, int actions, int lastAction, Verdict& last) {
    std::vector<int> keep;
    for (int i = 0; i <= std::min(lastAction, actions - 1); ++i) keep.push_back(i);
    QElapsedTimer budget;
    budget.start();
    const auto fails = [&](const std::vector<int>& trial) {
        Verdict v = RunChild(seed, actions, &trial);
        if (v.failed) last = v;
        return v.failed;
    };
    if (keep.empty() || !fails(keep)) return keep;
    size_t chunk = keep.size() / 2;
    while (chunk >= 1 && budget.elapsed() < 240000) {
        bool removed = false;
        for (size_t start = 0; start < keep.size() && budget.elapsed() < 240000;) {
            std::vector<int> trial(keep.begin(), keep.begin() + qsizetype(start));
            trial.insert(trial.end(), keep.begin() + qsizetype(std::min(keep.size(), start + chunk)), keep.end());
            if (!trial.empty() && fails(trial)) {
                keep = trial;
                removed = true;
            } else {
                start += chunk;
            }
        }
        if (!removed) chunk /= 2;
    }
    return keep;
}

QString Report(unsigned seed, int actions, const Verdict& first) {
    Verdict last = first;
    const std::vector<int> keep = Minimise(seed, actions, first.lastAction, last);
    QStringList lines;
    lines << QStringLiteral("random walk seed %1 (%2 actions) failed: %3").arg(seed).arg(actions).arg(first.reason);
    lines << QStringLiteral("minimised to %1 actions (replay: GRID_WALK_SEED=%2 GRID_WALK_ACTIONS=%3 "
                            "GRID_WALK_KEEP=%4 test_grid --gtest_filter=RandomWalkChild.Walks):")
                 .arg(keep.size())
                 .arg(seed)
                 .arg(actions)
                 .arg([&] {
                     QStringList k;
                     for (int i : keep) k << QString::number(i);
                     return k.join(QLatin1Char(','));
                 }());
    for (const QString& l : last.log.split(QLatin1Char('\n')))
        if (l.startsWith(QLatin1String("walk")) || l.contains(QLatin1String("ERROR:")) ||
            l.contains(QLatin1String("runtime error")) || l.contains(QLatin1String(" #0 ")) ||
            l.contains(QLatin1String(" #1 ")) || l.contains(QLatin1String(" #2 ")) || l.contains(QLatin1String(" #3 ")))
            lines << l;
    return lines.join(QLatin1Char('\n'));
}

// Runs the seeds, `jobs` children at a time; returns the reports of the failed ones.
QStringList Sweep(const std::vector<unsigned>& seeds, int actions, int jobs) {
    QStringList reports;
    std::vector<std::pair<unsigned, Verdict>> failed;
    std::mutex lock;
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int j = 0; j < std::max(1, jobs); ++j)
        workers.emplace_back([&] {
            for (size_t i = next++; i < seeds.size(); i = next++) {
                Verdict v = RunChild(seeds[i], actions, nullptr);
                std::lock_guard<std::mutex> g(lock);
                std::fprintf(stderr, "random walk seed %u: %s\n", seeds[i],
                             v.failed ? v.reason.toLocal8Bit().constData() : "clean");
                if (v.failed) failed.emplace_back(seeds[i], v);
            }
        });
    for (std::thread& t : workers) t.join();
    for (const auto& [seed, v] : failed) reports << Report(seed, actions, v);
    return reports;
}

std::vector<unsigned> ParseSeeds(const QString& text) {
    std::vector<unsigned> seeds;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (part.contains(QLatin1Char('-'))) {
            const unsigned from = part.section(QLatin1Char('-'), 0, 0).toUInt();
            const unsigned to = part.section(QLatin1Char('-'), 1, 1).toUInt();
            for (unsigned s = from; s <= to; ++s) seeds.push_back(s);
        } else {
            seeds.push_back(part.toUInt());
        }
    }
    return seeds;
}

TEST(RandomWalk, FixedSeedsRunClean) {
    const QStringList reports = Sweep(std::vector<unsigned>(std::begin(kCiSeeds), std::end(kCiSeeds)), kCiActions, 2);
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QStringLiteral("\n\n")).toStdString();
}

// Walks of the long sweep cut down to the few actions that showed a fault, each replayed as the
// sweep printed it (the seed's plan of that many actions, only those kept): 1294 (actions 1791,
// 1795, 1797) and 1184 (3398 to 3413) end on a typed text when the fields go on reading the row
// a paint handler was asked about after it refreshed the program's controls, which no short
// walk of the seeds above meets.
struct Replay {
    unsigned seed;
    int actions;
    std::vector<int> keep;
};
const Replay kCiReplays[] = {
    {1294, 5000, {1791, 1795, 1797}},
    {1184, 5000, {3398, 3400, 3404, 3408, 3412, 3413}},
};

TEST(RandomWalk, FixedReplaysRunClean) {
    for (const Replay& r : kCiReplays) {
        const Verdict v = RunChild(r.seed, r.actions, &r.keep);
        EXPECT_FALSE(v.failed) << "seed " << r.seed << " replayed: " << v.reason.toStdString();
    }
}

TEST(RandomWalk, Sweep) {
    const QString seeds = qEnvironmentVariable("GRID_WALK_SEEDS");
    if (seeds.isEmpty()) GTEST_SKIP() << "GRID_WALK_SEEDS not set";
    const int actions = qEnvironmentVariableIntValue("GRID_WALK_ACTIONS");
    const int jobs = qEnvironmentVariableIsSet("GRID_WALK_JOBS") ? qEnvironmentVariableIntValue("GRID_WALK_JOBS") : 3;
    QElapsedTimer clock;
    clock.start();
    const std::vector<unsigned> list = ParseSeeds(seeds);
    const QStringList reports = Sweep(list, actions > 0 ? actions : 5000, jobs);
    std::fprintf(stderr, "random walk sweep: %zu seeds x %d actions in %lld s, %lld failed\n", list.size(),
                 actions > 0 ? actions : 5000, static_cast<long long>(clock.elapsed() / 1000),
                 static_cast<long long>(reports.size()));
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QStringLiteral("\n\n")).toStdString();
}

// The child: walks one seed (all its actions, or those GRID_WALK_KEEP lists) and ends.
TEST(RandomWalkChild, Walks) {
    if (!qEnvironmentVariableIsSet("GRID_WALK_SEED")) GTEST_SKIP() << "run by RandomWalk in a child process";
    const unsigned seed = qEnvironmentVariable("GRID_WALK_SEED").toUInt();
    const int actions = std::max(1, qEnvironmentVariableIntValue("GRID_WALK_ACTIONS"));
    const std::vector<Action> plan = Plan(seed, actions);
    std::vector<int> keep;
    if (qEnvironmentVariableIsSet("GRID_WALK_KEEP")) {
        for (const QString& s : qEnvironmentVariable("GRID_WALK_KEEP").split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const int i = s.toInt(); i >= 0 && i < actions) keep.push_back(i);
    } else {
        for (int i = 0; i < actions; ++i) keep.push_back(i);
    }
    qInstallMessageHandler(OnQtMessage);
    grid::SetExceptionHandler([](const QString& m) { std::fprintf(stderr, " -> error: %s", m.toLocal8Bit().constData()); });
    grid::SetBeepHandler([] {});
    // A modal question (a delete to confirm) is answered at once, as a user would close it.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* m = QApplication::activeModalWidget()) m->close();
    });
    closer.start(10);
    Walk walk(seed);
    // A hang of one action ends the child with the action named.
    std::atomic<bool> done{false};
    std::thread watchdog([&] {
        int seen = -2;
        auto since = std::chrono::steady_clock::now();
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const int now = walk.Current().load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (now >= 0 && std::chrono::steady_clock::now() - since > std::chrono::seconds(30)) {
                Fail(QStringLiteral("hang: action #%1 did not return within 30 s").arg(now));
            }
        }
    });
    try {
        walk.Run(plan, keep);
    } catch (const std::exception& e) {
        done = true;
        watchdog.join();
        Fail(QStringLiteral("exception out of an action: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    done = true;
    watchdog.join();
    qInstallMessageHandler(nullptr);
    std::fprintf(stderr, "walk clean\n");
}

}  // namespace
}  // namespace gridtest
