// The in/out board with its tiles and keypad, on the fixture's staff,
// checked for text that does not fit, boxes too low for their font and
// overlaps.

#include "board.h"

#include "boardfixture.h"

#include "platform/core/scriptedmessageservice.h"

#include "readability.h"
#include "testmain.h"

// Named apart: the folder's tests are compiled together.
namespace boardwindows {

struct BoardWindows
{
    static BoardFixture *&fixture()
    {
        static BoardFixture *shared = nullptr;
        return shared;
    }
    BoardWindows() { fixture() = &data; }
    ~BoardWindows() { fixture() = nullptr; }
    BoardFixture data{false};
    qelm::ScopedMessageScript messages;
};

} // namespace boardwindows

QELM_WINDOW(Board)
{
    auto *board = new qelm::Board;
    board->resize(800, 600);
    board->setDataConnString(boardwindows::BoardWindows::fixture()->text());
    return board;
}

QELM_WINDOW_CHECK(boardwindows::BoardWindows)
