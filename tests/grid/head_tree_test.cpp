// Multi-level titles: the captions' groups become a tree of bands whose widths span their
// columns and whose heights leave room for every caption.
#include <gtest/gtest.h>

#include "data/errors.h"
#include "grid/kest_db_grid.h"
#include "grid/kest_head_tree.h"

namespace gridtest {
namespace {

using grid::TKestHeadTreeNode;

// The tree as text: a node's text, its children in brackets.
QString Shape(const TKestHeadTreeNode* parent) {
    QStringList parts;
    const TKestHeadTreeNode* c = parent->Child;
    if (!c) return QString();
    do {
        EXPECT_EQ(c->Host, parent) << c->Text.toStdString();
        parts << (c->Child ? c->Text + QLatin1Char('(') + Shape(c) + QLatin1Char(')') : c->Text);
        c = c->Next;
    } while (c != parent->Child);
    return parts.join(QLatin1Char(','));
}

class HeadTree : public ::testing::Test {
protected:
    // Columns of the given captions, 50 pixels wide each.
    void Build(const QStringList& captions) {
        for (const QString& c : captions) {
            grid::TKestColumn* column = g.Columns()->Add();
            column->Title()->SetCaption(c);
            column->SetWidth(50);
        }
        root.CreateFieldTree(g, leafs);
    }
    grid::TKestCustomDBGrid g;
    TKestHeadTreeNode root{QStringLiteral("Root"), 10, 0};
    std::vector<TKestHeadTreeNode*> leafs;
};

TEST_F(HeadTree, CaptionsGroupAdjacentColumnsByTheirFirstWords) {
    const struct {
        QStringList captions;
        const char* shape;
    } cases[] = {
        {{"Amount|Debit", "Amount|Credit", "Date"}, "Amount(Debit,Credit),Date"},
        {{"A|B|x", "A|B|y", "A|z"}, "A(B(x,y),z)"},
        {{"Plain"}, "Plain"},
        {{"A|x", "B|y", "A|z"}, "A(x),B(y),A(z)"},  // equal names apart make two groups
        {{"||A||x", "A|y"}, "A(x,y)"},              // runs of separators count as one
        {{"金额|借方", "金额|贷方", "日期"}, "金额(借方,贷方),日期"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        g.Columns()->Clear();
        Build(c.captions);
        EXPECT_EQ(Shape(&root), QString::fromUtf8(c.shape));
        ASSERT_EQ(leafs.size(), size_t(c.captions.size()));
        for (size_t i = 0; i < leafs.size(); ++i) EXPECT_EQ(leafs[i]->Column, g.Columns()->Items(int(i)));
    }
    EXPECT_EQ(g.Columns()->Items(0)->Title()->Caption(), QStringLiteral("金额|借方"));  // captions untouched
}

TEST_F(HeadTree, AGroupSpansItsColumnsAndTheLinesBetweenThem) {
    Build({"A|B|x", "A|B|y", "A|z", "w"});
    g.Columns()->Items(1)->SetVisible(false);
    root.CreateFieldTree(g, leafs);
    const TKestHeadTreeNode* a = root.Child;
    EXPECT_EQ(leafs[1]->Width, -1);            // hidden, its line gone with it
    EXPECT_EQ(a->Child->Width, 50 - 1 + 1);    // B: x and the hidden y
    EXPECT_EQ(a->Width, 50 + 0 + 1 + 50);      // A: B, a line, z
    grid::TDBGridOptions o = g.Options();
    o.Exclude(grid::TDBGridOption::dgColLines);
    g.SetOptions(o);
    root.CreateFieldTree(g, leafs);
    EXPECT_EQ(leafs[1]->Width, 0);
    EXPECT_EQ(root.Child->Width, 100);
}

TEST_F(HeadTree, AGroupNameThatRecursOnAnotherLevelStopsTheBuild) {
    try {
        Build({"A|B|x", "B|y"});
        FAIL() << "no error";
    } catch (const data::Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("ATo not in level"));
    }
}

TEST_F(HeadTree, NodesOutsideTheTreeAreRefused) {
    Build({"x", "y"});
    TKestHeadTreeNode stranger;
    for (const auto& op : std::vector<std::function<void()>>{
             [&] { root.Add(&stranger, QStringLiteral("n"), 1, 1); },
             [&] { root.AddChild(&stranger, QStringLiteral("n"), 1, 1); },
             [&] { root.Union(&stranger, &stranger, QStringLiteral("n"), 1); }}) {
        try {
            op();
            ADD_FAILURE() << "no error";
        } catch (const data::Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Node not in Tree"));
        }
    }
    // Union backwards in the ring is not a level.
    EXPECT_THROW(root.Union(leafs[1], leafs[0], QStringLiteral("g"), 20), data::Exception);
    EXPECT_EQ(Shape(&root), QStringLiteral("x,y"));
}

TEST_F(HeadTree, BandsLeaveRoomForEveryCaptionAndLeavesReachTheData) {
    Build({"Amount|Debit", "Amount|Credit", "Date", "Hidden"});
    g.Columns()->Items(3)->SetVisible(false);
    root.CreateFieldTree(g, leafs);
    // Two lines for "Credit", one for every other caption; 14 pixels a line.
    const auto measure = [](TKestHeadTreeNode* n, int width) {
        EXPECT_EQ(width, n->Width - 4 - n->MarkerWidth);
        return n->Text == QLatin1String("Credit") ? 28 : 14;
    };
    EXPECT_EQ(grid::SetChildTreeHeight(&root, measure, 10), 38 + 14 + 10);
    const TKestHeadTreeNode* amount = root.Child;
    EXPECT_EQ(amount->Height, 14 + 10);        // its own band
    EXPECT_EQ(leafs[0]->Height, 38);           // Debit's band reaches the data like Credit's
    EXPECT_EQ(leafs[1]->Height, 38);
    EXPECT_EQ(leafs[2]->Height, 62);           // Date spans the whole title
    EXPECT_EQ(root.Height, 62);
}

}  // namespace
}  // namespace gridtest
