/*
 * Builds and measures the tree of title bands over the grid's columns. CreateFieldTree hangs one
 * leaf per column under the root, then GroupLeafs peels off one leading caption word per pass and
 * lets Union put a group node over the run that shares it. SetChildTreeHeight replaces the heights
 * given during the build with measured ones. Child points at the first node of a closed ring
 * linked by Next, so the walks end at a known node, never at null.
 */
#include "grid/kest_head_tree.h"

#include "data/errors.h"
#include "grid/kest_db_grid.h"

namespace grid {

namespace {

[[noreturn]] void NotInTree() { throw data::Exception(QStringLiteral("Node not in Tree")); }

// Where the second word of a caption starts, or -1 when it has fewer than two words.
qsizetype SecondWordStart(const QString& caption) {
    // For "A||B" the three loops stop at 0, 1 and 3, so the result is 3; for "A|" the last loop
    // runs to the end and the result is -1.
    qsizetype i = 0;
    const qsizetype n = caption.size();
    while (i < n && caption[i] == QLatin1Char('|')) ++i;
    while (i < n && caption[i] != QLatin1Char('|')) ++i;
    while (i < n && caption[i] == QLatin1Char('|')) ++i;
    return i < n ? i : -1;
}

QString FirstWord(const QString& caption) {
    const QStringList words = CaptionWords(caption);
    return words.isEmpty() ? QString() : words.first();
}

}  // namespace

QStringList CaptionWords(const QString& caption) { return caption.split(QLatin1Char('|'), Qt::SkipEmptyParts); }

TKestHeadTreeNode::TKestHeadTreeNode() = default;

TKestHeadTreeNode::TKestHeadTreeNode(const QString& text, int height, int width)
    : Text(text), Height(height), Width(width) {}

TKestHeadTreeNode::~TKestHeadTreeNode() { FreeAllChild(); }

void TKestHeadTreeNode::FreeAllChild() {
    TKestHeadTreeNode* const first = Child;
    if (!first) return;
    Child = nullptr;
    TKestHeadTreeNode* c = first;
    do {
        // Next has to be read before the delete, since it goes with the node.
        TKestHeadTreeNode* next = c->Next;
        delete c;  // frees its own children first
        c = next;
    } while (c != first);
}

void TKestHeadTreeNode::Remove(TKestHeadTreeNode* node) {
    // The search starts at Child because Find on the root itself would also accept the root and
    // its siblings.
    if (!node || node == this || !Child || !Child->Find(node)) NotInTree();
    // The only child of a group takes the group with it, up to a node that has siblings.
    while (node->Host && node->Host != this && node->Next == node) node = node->Host;
    TKestHeadTreeNode* host = node->Host;
    // After the climb, a node still alone in its ring sits directly under this root, which is then
    // left empty.
    if (node->Next == node) {
        host->Child = nullptr;
    } else {
        TKestHeadTreeNode* prev = node;
        while (prev->Next != node) prev = prev->Next;
        prev->Next = node->Next;
        if (host->Child == node) host->Child = node->Next;
    }
    // A member counts in a group's Width together with its line, so removing a leaf 30 wide with a
    // line of 1 takes 31 from each group above it, this root excepted.
    const int gone = node->Width + node->LineWidth;
    for (TKestHeadTreeNode* h = host; h && h != this; h = h->Host) h->Width -= gone;
    node->Next = node;
    delete node;
}

bool TKestHeadTreeNode::Find(const TKestHeadTreeNode* node) const {
    const TKestHeadTreeNode* n = this;
    do {
        if (n == node) return true;
        if (n->Child && n->Child->Find(node)) return true;
        n = n->Next;
    } while (n != this);
    return false;
}

// The new node takes the Host of `after` and so joins the same ring. Widths of the groups above
// are not recalculated.
TKestHeadTreeNode* TKestHeadTreeNode::Add(TKestHeadTreeNode* after, const QString& text, int height, int width) {
    if (!after || !Find(after)) NotInTree();
    auto* node = new TKestHeadTreeNode(text, height, width);
    node->Host = after->Host;
    node->Next = after->Next;
    after->Next = node;
    return node;
}

TKestHeadTreeNode* TKestHeadTreeNode::AddChild(TKestHeadTreeNode* parent, const QString& text, int height, int width) {
    if (!parent || !Find(parent)) NotInTree();
    auto* node = new TKestHeadTreeNode(text, height, width);
    node->Host = parent;
    if (!parent->Child) {
        parent->Child = node;
        return node;
    }
    // No pointer to the last child is kept, so the ring is walked to the node whose Next is the
    // first child.
    TKestHeadTreeNode* last = parent->Child;
    while (last->Next != parent->Child) last = last->Next;
    last->Next = node;
    node->Next = parent->Child;
    return node;
}

TKestHeadTreeNode* TKestHeadTreeNode::Union(TKestHeadTreeNode* from, TKestHeadTreeNode* to, const QString& text,
                                            int height) {
    if (!from || !Find(from)) NotInTree();
    TKestHeadTreeNode* host = from->Host;
    // The search runs from `from` to the end of its level, so `to` must not stand before `from`.
    // Without a Host there is no first child and the ring is searched once round. Nothing has been
    // changed yet if this raises.
    const TKestHeadTreeNode* first = host ? host->Child : from;
    bool inLevel = false;
    for (TKestHeadTreeNode* n = from;; n = n->Next) {
        if (n == to) {
            inLevel = true;
            break;
        }
        if (n->Next == first) break;
    }
    if (!inLevel) throw data::Exception(QStringLiteral("ATo not in level"));

    TKestHeadTreeNode* prev = from;
    while (prev->Next != from) prev = prev->Next;
    TKestHeadTreeNode* after = to->Next;
    auto* group = new TKestHeadTreeNode(text, height, 0);
    group->LineWidth = to->LineWidth;
    group->Host = host;
    // When from..to is the whole level, to->Next is already `from` and the group forms a ring of
    // its own. Otherwise the node before `from` must point at the group.
    const bool wholeRing = after == from;
    group->Next = wholeRing ? group : after;
    if (!wholeRing) prev->Next = group;
    if (host && host->Child == from) host->Child = group;
    group->Child = from;
    // The group spans its members and their lines, less the last line, which it takes over as its
    // own LineWidth: widths 50 and 30 with lines of 1 give 51 + 31 - 1 = 81.
    int width = 0;
    for (TKestHeadTreeNode* n = from;; n = n->Next) {
        n->Host = group;
        n->Height -= height;
        width += n->Width + n->LineWidth;
        if (n == to) break;
    }
    if (group->LineWidth >= 1) width -= group->LineWidth;
    group->Width = width;
    // Closing the members' ring overwrites to->Next, so `after` had to be taken from it earlier.
    to->Next = from;
    return group;
}

void TKestHeadTreeNode::DoForAllNode(const std::function<void(TKestHeadTreeNode*)>& proc) {
    if (!Child) return;
    TKestHeadTreeNode* c = Child;
    do {
        // proc must not free the node it gets: its children and its Next are read after the call.
        proc(c);
        c->DoForAllNode(proc);
        c = c->Next;
    } while (c != Child);
}

void TKestHeadTreeNode::CreateFieldTree(const TKestCustomDBGrid& grid, std::vector<TKestHeadTreeNode*>& leafs) {
    // Leaf pointers handed out by an earlier build become invalid here.
    FreeAllChild();
    const bool colLines = grid.Options().Has(TDBGridOption::dgColLines);
    const int count = grid.Columns()->Count();
    leafs.assign(size_t(count), nullptr);
    for (int i = 0; i < count; ++i) {
        TKestColumn* column = grid.Columns()->Items(i);
        // A hidden column is -1 wide when lines are on, so its width plus its LineWidth is 0 and
        // it adds nothing to a group.
        const int width = column->Visible() ? column->Width() : (colLines ? -1 : 0);
        TKestHeadTreeNode* leaf = AddChild(this, column->Title()->Caption(), grid.RowHeights(0), width);
        leaf->Column = column;
        leaf->MarkerWidth = column->Title()->SortMarker() != TKestSortMarker::smNone ? 16 : 0;
        leaf->LineWidth = colLines ? 1 : 0;
        leafs[size_t(i)] = leaf;
    }
    // Each pass makes one group of the first run of leaves that share a first word, and
    // strips that word from their captions; a leaf ends with its last word. A build that fails
    // leaves no tree rather than half a one, which the title row would paint.
    try {
        GroupLeafs(leafs);
    } catch (...) {
        FreeAllChild();
        leafs.clear();
        throw;
    }
}

// "A|B|X" and "A|B|Y" first get a group A and become "B|X" and "B|Y"; the next pass starts at
// column 0 again and puts B between A and the leaves. It ends when no caption has two words left.
// Runs are matched on text alone, so one that reaches out of its group makes Union raise.
void TKestHeadTreeNode::GroupLeafs(const std::vector<TKestHeadTreeNode*>& leafs) {
    const int count = int(leafs.size());
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < count && !changed; ++i) {
            const qsizetype p = SecondWordStart(leafs[size_t(i)]->Text);
            if (p < 0) continue;
            const QString group = FirstWord(leafs[size_t(i)]->Text);
            // A following caption that is just the group name joins the run too and ends up empty.
            int j = i;
            while (j + 1 < count && FirstWord(leafs[size_t(j + 1)]->Text) == group) ++j;
            // Each caption loses its own group name and separators, however many it wrote.
            for (int k = i; k <= j; ++k) {
                QString& text = leafs[size_t(k)]->Text;
                const qsizetype own = SecondWordStart(text);
                text = own < 0 ? QString() : text.mid(own);
            }
            Union(leafs[size_t(i)], leafs[size_t(j)], group, 20);
            changed = true;
        }
    }
}

int SetChildTreeHeight(TKestHeadTreeNode* node, const std::function<int(TKestHeadTreeNode*, int)>& measure,
                       int vTitleMargin) {
    if (!node->Child) return 0;
    int most = 0;
    TKestHeadTreeNode* c = node->Child;
    do {
        const int below = c->Child ? SetChildTreeHeight(c, measure, vTitleMargin) : 0;
        // A hidden column is not measured; wrapped into 1 pixel, its caption would blow up the
        // whole title.
        const int text = c->Width > 0 ? measure(c, std::max(c->Width - 4 - c->MarkerWidth, 1)) : 0;
        most = std::max(most, text > 0 ? below + text + vTitleMargin : below);
        c = c->Next;
    } while (c != node->Child);
    c = node->Child;
    do {
        // For a group, Height still holds what the recursive call left there, the height of the
        // area below it. If that is 17 and the group's own text needs 17, most is 34: the group
        // gets 34 - 17 = 17, and an ungrouped leaf beside it gets 34, so all columns end at the
        // same bottom.
        c->Height = c->Child ? most - c->Height : most;
        c = c->Next;
    } while (c != node->Child);
    node->Height = most;
    return most;
}

}  // namespace grid
