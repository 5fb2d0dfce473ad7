#pragma once

class QWidget;

namespace qelm::fennix {

// Puts a window into the desktop's always-on-top layer and takes it out
// again. The window keeps its place and size, and a shown window stays
// shown (changing the layer makes the window system map it anew).
class clsOnTop
{
public:
    static void MakeTopMost(QWidget *window);
    static void MakeNormal(QWidget *window);

private:
    static void setOnTop(QWidget *window, bool onTop);
};

} // namespace qelm::fennix
