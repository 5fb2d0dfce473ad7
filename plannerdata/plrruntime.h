#pragma once

#include <QString>

namespace qelm {
class GeneralFunctions;
class MessageLog;
class VbError;
} // namespace qelm

// What every object of the staff-manager data core shares on its client's
// thread: the two flags, the debug numbering of objects, the toolbox's
// message log and general functions, and the errors the library raises.
namespace qelm::plr {

bool developmentMode();
void setDevelopmentMode(bool on);
bool diagnostics();
void setDiagnostics(bool on);

// The toolbox's one message log and general functions of this library.
MessageLog &messageLog();
GeneralFunctions &toolbox();
// Writes a line through the message log and answers its display text.
QString writeLog(const QString &line);

// Lets pending window messages be handled, where the data core waits on
// its client between steps.
void doEvents();

// "Object variable or With block variable not set" (91), raised where an
// object works without a data environment.
[[noreturn]] void raiseNoObject(const QString &source);

namespace modClassIDGenerator {
// The counter plus 1, stored back: the first object of the process gets 1.
long NextClassID();
} // namespace modClassIDGenerator

namespace modErrorHandling {
constexpr int ObjectErrorBase = int(0x80040000u);
// The library's message of a number; it carries none, so every number gives
// "An unknown error has occurred!".
QString GetErrorText(int number);
// Raises 0x80040000 + number with the source and the number's text.
[[noreturn]] void RaiseError(int number, const QString &source);
} // namespace modErrorHandling

} // namespace qelm::plr

namespace qelm::plr {

// The connection text with every password value replaced by "****", so
// that it can be logged.
QString maskedConnectionString(const QString &connectionString);

} // namespace qelm::plr
