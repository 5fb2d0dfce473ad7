#pragma once

#include <QDialog>
#include <QPointer>

class QListWidget;
class QListWidgetItem;

namespace qelm::cardola {

// "External Data Fields": the staff columns a card can show. A double click
// inserts every selected column into the card designer (ItemForm) as a data
// field: the card identifier as a Code 128 barcode, the photograph as a
// picture, any other column as a text.
class frmExtFields : public QDialog
{
    Q_OBJECT

public:
    // The columns offered, in order; UserImage is the photograph.
    static const QStringList &fieldNames();

    explicit frmExtFields(QWidget *parent = nullptr);

    // The designer window that receives the items, called by member name.
    QPointer<QObject> ItemForm;

    // Lists the columns of the staff query on the data context's connection;
    // an empty list while no connection string is set. Failures raise.
    void loadFields();
    // Inserts the selected columns into ItemForm.
    void insertSelected();

    QListWidget *lstFields() const { return m_fields; }

private:
    QListWidget *m_fields = nullptr;
};

} // namespace qelm::cardola
