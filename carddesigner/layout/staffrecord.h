#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm::cardola {

class Recordset;
class clsData;

// The staff record a card is filled from: the member's tblUsers row joined
// with its contact, address and image rows. A member without one of those
// rows still has a record, with their columns empty.
namespace StaffRecord {

// Opens the record of the member on the data context's connection; the
// record belongs to the context. Failures of the statement raise.
Recordset *open(clsData &data, const QString &userId);
// False when no staff row matched the identifier.
bool found(const Recordset &record);
// Tells the user which selected identifiers matched no staff row.
void reportNotFound(const QStringList &userIds);
// A member's name and the card number they hold.
struct CardHolder
{
    QString name;
    QString card;
};
// The staff that hold a card number, by name. Failures of the statement
// raise.
QList<CardHolder> cardHolders(clsData &data);

} // namespace StaffRecord

} // namespace qelm::cardola
