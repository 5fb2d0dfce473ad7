#pragma once

#include <QtGlobal>

#include <functional>

class QWidget;

namespace qelm::cardola {

// What the card designer window tells the sheet container when it closes.
struct CardDesignResult
{
    // The user applied the card: it is the current card layout now.
    bool Applied = false;
    // The card holds staff-data items; the staff chosen for it are in the
    // data context's ColCurUsers.
    bool HasDataFields = false;
};

// The card designer as the container opens it: modal, for a card of that
// size (twips). The designer installs itself here; without it the command
// fails with 429.
using CardDesignerEntry =
    std::function<CardDesignResult(qint32 CardWidth, qint32 CardHeight, QWidget *parent)>;

void setCardDesignerEntry(CardDesignerEntry entry);
CardDesignResult openCardDesigner(qint32 CardWidth, qint32 CardHeight, QWidget *parent);

} // namespace qelm::cardola
