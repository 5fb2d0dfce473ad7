#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>

namespace qelm {

// Prints a report layout of the report generator after asking a value for
// each of its parameters (ProgID Qelm_Rotavo.QuilletProcessor). The host
// sets mvarRptGen (a QuilletOCX) and calls PrintReport; the generator asks
// for values with its ProcessorSending event while opening the layout.
class QuilletProcessor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList ReportParamCollection MEMBER ReportParamCollection)
    Q_PROPERTY(QObject *mvarRptGen READ mvarRptGen WRITE setMvarRptGen)

public:
    Q_INVOKABLE explicit QuilletProcessor(QObject *parent = nullptr);

    QVariantList ReportParamCollection;

    QObject *mvarRptGen() const { return m_generator; }
    void setMvarRptGen(QObject *generator);

    Q_INVOKABLE void PrintReport(const QString &ReportFile, QObject *OutputDestination);

public slots:
    // The generator's parameter request: each parameter object is asked in
    // turn; Cancel on any prompt renders nothing.
    void ProcessorSending(const QVariantList &ParamStringCollection);

private:
    QPointer<QObject> m_generator;
    QPointer<QObject> m_destination;
    std::unique_ptr<QObject> m_eventContext;
};

} // namespace qelm
