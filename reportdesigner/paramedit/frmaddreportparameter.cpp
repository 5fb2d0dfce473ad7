/*
 * Builds the dialog that asks for a parameter's kind and maps its four radio buttons to the
 * indices 0 to 3. A caller presets an index, runs the dialog and reads the index back after OK.
 * chooseParameterKind casts that index to and from ParamKind, so the order of the captions has to
 * follow the enumeration's values.
 */
#include "frmaddreportparameter.h"

#include "platform/titlebar.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qelm::quillet {

frmAddReportParameter::frmAddReportParameter(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAddReportParameter"));
    setWindowTitle(QStringLiteral("Add Report Parameter"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Please select parameter type:")));
    auto *group = new QButtonGroup(this);
    const char *captions[] = {"Date", "Number", "String", "Lookup"};
    for (int i = 0; i < 4; ++i) {
        optParameterType[i] = new QRadioButton(QString::fromLatin1(captions[i]));
        optParameterType[i]->setObjectName(QStringLiteral("optParameterType_%1").arg(i));
        group->addButton(optParameterType[i], i);
        layout->addWidget(optParameterType[i]);
    }
    // One option is on from the start, and the exclusive group keeps it so until another is
    // chosen.
    optParameterType[0]->setChecked(true);
    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    // OK only hides the dialog; the caller reads the kind.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    keepTitleWhole(this);
}

int frmAddReportParameter::AddParameterType() const
{
    for (int i = 0; i < 4; ++i) {
        if (optParameterType[i]->isChecked())
            return i;
    }
    return 0;
}

void frmAddReportParameter::setAddParameterType(int type)
{
    // An index outside 0 to 3 is ignored and the earlier choice stays: 7 on a new dialog leaves
    // Date on.
    if (type >= 0 && type < 4)
        optParameterType[type]->setChecked(true);
}

} // namespace qelm::quillet
