#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm::quillet {

// The logic of the parameter value prompt ("Report Parameters"): it asks
// one parameter's value and gives it back written for a statement. The
// window (frmReportParameters) only shows and edits this state.
class ReportParameterPrompt
{
public:
    // Set first: it decides which input shows (0 date, 1 number, 2 text,
    // 3 lookup list).
    void setReportParameterType(int kind) { m_kind = kind; }
    int ReportParameterType() const { return m_kind; }
    void setInitialDate(const QDate &date) { m_date = date; }
    void setInitialNumber(qint32 number) { m_numberText = QString::number(number); }
    void setInitialString(const QString &text) { m_stringText = text; }
    void setMessageTitle(const QString &text) { m_title = text; }
    QString MessageTitle() const { return m_title; }

    // Fills the lookup choices from rows: the display column's values as
    // text, the return column's values as they are. Replaces earlier
    // choices. Raises 3021 (no current record) for no rows and 3265 (item
    // not found) for a column the rows lack; the choices are then empty.
    void LoadLookupValues(const QStringList &columns, const QList<QVariantList> &rows,
                          const QString &displayField, const QString &returnField);
    const QStringList &lookupEntries() const { return m_entries; }
    const QVariantList &LookupReturnValues() const { return m_returnValues; }

    // The inputs the window edits.
    QDate date() const { return m_date; }
    void setDate(const QDate &date) { m_date = date; }
    QString numberText() const { return m_numberText; }
    void setNumberText(const QString &text) { m_numberText = text; }
    QString stringText() const { return m_stringText; }
    void setStringText(const QString &text) { m_stringText = text; }
    int lookupIndex() const { return m_lookupIndex; } // -1: none chosen
    void setLookupIndex(int index) { m_lookupIndex = index; }

    // Coming to the front: the first lookup entry is chosen when there is one.
    void activate();

    // OK: builds ReturnData by kind: #yyyy/MM/dd#; the number as typed (not
    // a number: "Please enter a number" and false); 'text' with quotes
    // doubled; the chosen row's return value (none chosen: "Please select a
    // value" and false). True when the window may hide.
    bool OK();
    QVariant ReturnData() const { return m_returnData; }

    static const QString NumberMessage; // "Please enter a number"

private:
    int m_kind = 0;
    QDate m_date;
    QString m_numberText;
    QString m_stringText;
    QString m_title;
    QStringList m_entries;
    QVariantList m_returnValues;
    int m_lookupIndex = -1;
    QVariant m_returnData;
};

} // namespace qelm::quillet
