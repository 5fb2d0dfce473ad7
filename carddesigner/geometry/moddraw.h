#pragma once

#include <QtGlobal>

namespace qelm {
class DrawingSurface;
}

namespace qelm::cardola::modDraw {

// Directions of DrawArrow.
enum ArrowDirection : qint32 { ArrowUp = 0, ArrowDown = 1, ArrowLeft = 2, ArrowRight = 3 };

// The annotated close-up of a label sheet's top-left corner: the first label
// as a rounded outline, the start of its neighbours to the right and below,
// dashed guides at the margins and gaps and dimension arrows, values of 100
// mm and more (item height 60, item width 50) printed beside them. The six
// values are whole millimetres; the picture is stretched to the surface with
// its own scale across and down. Nothing is reported: a step whose
// arithmetic fails (a division by zero, a number beyond 16 bits) is left out
// and the drawing goes on.
void DrawSheetDiagram(DrawingSurface &Surface, qint16 ItemWidth, qint16 ItemHeight,
                      qint16 LeftMargin, qint16 TopMargin, qint16 VerticalSpacing,
                      qint16 HorizontalSpacing);

// An arrow from (X, Y) Length long in the direction, with a head of two
// strokes 50 back and 50 aside. Another direction draws nothing; a tip
// beyond 16 bits raises 6 before anything is drawn.
void DrawArrow(DrawingSurface &Surface, qint32 Direction, qint16 X, qint16 Y, qint16 Length,
               quint32 Colour);

} // namespace qelm::cardola::modDraw
