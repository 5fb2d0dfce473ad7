#pragma once

#include <QObject>
#include <QString>

namespace qelm::quillet {

// Plain values of one report parameter: what the report file keeps and the
// host reads through clsParameter.
struct ParameterDef
{
    int ParamType = 0;     // ParamKind as a number
    QString ParameterName; // without kind mark
    qint16 Mode = 0;       // lookup: 1 basic, 2 advanced; else 0
    QString DisplayField;
    QString ReturnField;
    QString SQL;

    bool operator==(const ParameterDef &) const = default;
};

// The parameter object handed to a host in ProcessorSending; the host reads
// its members by name, so the property names are part of the interface.
class clsParameter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int ParamType READ ParamType WRITE setParamType)
    Q_PROPERTY(QString ParameterName READ ParameterName WRITE setParameterName)
    Q_PROPERTY(int Mode READ Mode WRITE setMode)
    Q_PROPERTY(QString DisplayField READ DisplayField WRITE setDisplayField)
    Q_PROPERTY(QString ReturnField READ ReturnField WRITE setReturnField)
    Q_PROPERTY(QString SQL READ SQL WRITE setSQL)

public:
    explicit clsParameter(QObject *parent = nullptr);
    explicit clsParameter(const ParameterDef &def, QObject *parent = nullptr);

    int ParamType() const { return m_def.ParamType; }
    void setParamType(int value) { m_def.ParamType = value; }
    QString ParameterName() const { return m_def.ParameterName; }
    void setParameterName(const QString &value) { m_def.ParameterName = value; }
    int Mode() const { return m_def.Mode; }
    void setMode(int value) { m_def.Mode = static_cast<qint16>(value); }
    QString DisplayField() const { return m_def.DisplayField; }
    void setDisplayField(const QString &value) { m_def.DisplayField = value; }
    QString ReturnField() const { return m_def.ReturnField; }
    void setReturnField(const QString &value) { m_def.ReturnField = value; }
    QString SQL() const { return m_def.SQL; }
    void setSQL(const QString &value) { m_def.SQL = value; }

    const ParameterDef &def() const { return m_def; }

private:
    ParameterDef m_def;
};

} // namespace qelm::quillet
