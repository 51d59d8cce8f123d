#pragma once
// Multi-level titles: the captions of the columns, split at '|', become a tree of bands.
// Adjacent columns whose captions start with the same group name share a group node that
// spans them; the leaves are the columns. Siblings form a ring (the last one's Next is the
// parent's first child; a single child points to itself). Only the root frees the tree.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace grid {

class TKestColumn;
class TKestCustomDBGrid;

class TKestHeadTreeNode {
public:
    TKestHeadTreeNode();
    TKestHeadTreeNode(const QString& text, int height, int width);
    ~TKestHeadTreeNode();
    TKestHeadTreeNode(const TKestHeadTreeNode&) = delete;
    TKestHeadTreeNode& operator=(const TKestHeadTreeNode&) = delete;

    TKestHeadTreeNode* Host = nullptr;
    TKestHeadTreeNode* Child = nullptr;
    TKestHeadTreeNode* Next = this;
    QString Text;
    int Height = 0;
    int Width = 0;
    int MarkerWidth = 0;
    int LineWidth = 0;
    bool Painted = false;
    TKestColumn* Column = nullptr;

    // A new sibling right after `after`; raises "Node not in Tree" when `after` is not below here.
    TKestHeadTreeNode* Add(TKestHeadTreeNode* after, const QString& text, int height, int width);
    // A new last child of `parent`; raises "Node not in Tree" when `parent` is not below here.
    TKestHeadTreeNode* AddChild(TKestHeadTreeNode* parent, const QString& text, int height, int width);
    // This node, a sibling in the ring from here, or a descendant of any of them.
    bool Find(const TKestHeadTreeNode* node) const;
    // Puts the siblings from..to under a new group node with the text, placed where they stood;
    // each of them loses `height` from its band. Raises "Node not in Tree" or "ATo not in level".
    TKestHeadTreeNode* Union(TKestHeadTreeNode* from, TKestHeadTreeNode* to, const QString& text, int height);
    void FreeAllChild();
    // Takes a node below this root out of the tree and frees it; a group left without children
    // goes too, and the groups above lose its width. Raises "Node not in Tree" as Add does.
    void Remove(TKestHeadTreeNode* node);
    // Every node below this one, each before its own children.
    void DoForAllNode(const std::function<void(TKestHeadTreeNode*)>& proc);
    // Rebuilds the tree below this root from the grid's columns; leafs[i] is column i's leaf.
    void CreateFieldTree(const TKestCustomDBGrid& grid, std::vector<TKestHeadTreeNode*>& leafs);

private:
    void GroupLeafs(const std::vector<TKestHeadTreeNode*>& leafs);
};

// The words of a caption: the runs between '|' separators (several in a row count as one).
QStringList CaptionWords(const QString& caption);

// Sets the band heights below `node` and returns the height of the title area under it.
// `measure` gives the height of a node's caption wrapped into the given width.
int SetChildTreeHeight(TKestHeadTreeNode* node, const std::function<int(TKestHeadTreeNode*, int)>& measure,
                       int vTitleMargin);

}  // namespace grid
