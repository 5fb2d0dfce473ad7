#pragma once

// A small window of the platform's tests that saves one rate into the row of
// the table rates (id, rate): its save reads the box as it is told to, so the
// check of its saves is seen to pass the sound one and fail the others.

#include "platform/core/connection.h"
#include "platform/core/messages.h"
#include "platform/core/typednumber.h"
#include "platform/numberbox.h"
#include "numberboxcheck.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace platformtests {

class RateWindow : public QDialog
{
public:
    enum class Save {
        ThroughTheGate,
        ByQLocale,
        RoundedToItsPlaces,
        NullAsNought,
        Unnamed,
        // Read through the gate, but the stored rate put into the box by
        // setText as "#,##0.00", past NumberBox::show.
        ShownByText,
        // Shown through the box, then shown again by setText as "#,##0.00"
        // when the note is typed into.
        ShownAgainByTheNote,
    };

    RateWindow(qelm::db::Connection &db, Save save) : m_db(db), m_save(save)
    {
        auto *layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(QStringLiteral("Payment Rate")));
        rate = new QLineEdit(this);
        rate->setObjectName(QStringLiteral("txtRate"));
        layout->addWidget(rate);
        // A note beside it, typed as text.
        note = new QLineEdit(this);
        note->setObjectName(QStringLiteral("txtNote"));
        qelm::declareTextBox(note);
        layout->addWidget(new QLabel(QStringLiteral("Note")));
        layout->addWidget(note);
        qelm::NumberBox::bind(rate,
                              qelm::TypedNumber(QStringLiteral("Payment Rate"),
                                                QStringLiteral("a rate"), 0, 999.99, 2, 12.5),
                              qelm::NumberBox::Empty::Null);
        auto *ok = new QPushButton(QStringLiteral("Save"), this);
        layout->addWidget(ok);
        connect(ok, &QPushButton::clicked, this, [this] { saveRate(); });
        const QVariant stored = m_db.scalar(QStringLiteral("SELECT rate FROM rates WHERE id = 1"));
        if (m_save == Save::ShownByText)
            rate->setText(asMoney(stored));
        else
            qelm::NumberBox::show(rate, stored);
        if (m_save == Save::ShownAgainByTheNote)
            connect(note, &QLineEdit::textEdited, this,
                    [this, stored] { rate->setText(asMoney(stored)); });
    }

    QLineEdit *rate;
    QLineEdit *note;

private:
    static QString asMoney(const QVariant &stored)
    {
        return stored.isNull() ? QString() : QLocale().toString(stored.toDouble(), 'f', 2);
    }

    void saveRate()
    {
        QVariant value;
        if (m_save == Save::ByQLocale) {
            value = QLocale().toDouble(rate->text());
        } else {
            QString refusal;
            const std::optional<QVariant> read = qelm::NumberBox::read(rate, &refusal);
            if (!read) {
                qelm::MsgBox(m_save == Save::Unnamed ? QStringLiteral("Not saved.") : refusal,
                             qelm::vbExclamation);
                return;
            }
            value = *read;
            if (m_save == Save::RoundedToItsPlaces && !value.isNull())
                value = std::round(value.toDouble() * 100) / 100;
            if (m_save == Save::NullAsNought && value.isNull())
                value = 0;
        }
        m_db.execute(QStringLiteral("UPDATE rates SET rate = ? WHERE id = 1"), {value});
    }

    qelm::db::Connection &m_db;
    Save m_save;
};

// The table the window saves into, with its one row.
inline void makeRates(qelm::db::Connection &db)
{
    db.execute(QStringLiteral("CREATE TABLE rates (id integer PRIMARY KEY, rate numeric(12,4))"));
    db.execute(QStringLiteral("INSERT INTO rates (id, rate) VALUES (1, 5)"));
}

// The window's rate box as the check of saves drives it: each open makes a
// new window, kept in `window`, that saves as `how` into the row of rates.
inline qelm::test::SavedNumberBox savedRateBox(qelm::db::Connection &db,
                                               std::unique_ptr<RateWindow> &window,
                                               RateWindow::Save how)
{
    qelm::test::SavedNumberBox box;
    box.name = QStringLiteral("RateWindow txtRate");
    box.open = [&db, &window, how] {
        window = std::make_unique<RateWindow>(db, how);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        window->show();
        return window->rate;
    };
    box.save = [&window] {
        QTest::mouseClick(window->findChild<QPushButton *>(), Qt::LeftButton);
    };
    box.stored = [&db] { return db.scalar(QStringLiteral("SELECT rate FROM rates WHERE id = 1")); };
    box.store = [&db](const QVariant &value) {
        db.execute(QStringLiteral("UPDATE rates SET rate = ? WHERE id = 1"), {value});
    };
    return box;
}

} // namespace platformtests
