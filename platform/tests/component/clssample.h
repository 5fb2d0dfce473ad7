#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace qelm {

// The public class of the test component library, with one member of each kind
// a late-bound caller meets.
class clsSample : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint16 Count READ Count WRITE setCount)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    Q_PROPERTY(qelm::clsSample *Partner READ Partner WRITE setPartner)
    Q_PROPERTY(QString Id READ Id)

public:
    explicit clsSample(QObject *parent = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption) { m_caption = caption; }
    qint16 Count() const { return m_count; }
    // Raises 380 for a negative count.
    void setCount(qint16 count);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    clsSample *Partner() const { return m_partner; }
    void setPartner(clsSample *partner) { m_partner = partner; }
    QString Id() const { return QStringLiteral("sample"); }

    Q_INVOKABLE QString Greet(const QString &name,
                              const QString &greeting = QStringLiteral("Hello")) const;
    Q_INVOKABLE int Add(int a, int b) const { return a + b; }
    // Raises Rang once per ring.
    Q_INVOKABLE void Ring(int times);
    // Asks the handlers of QueryClose; answers whether none cancelled.
    Q_INVOKABLE bool Close();

signals:
    void Rang(int number, const QString &caption, qelm::clsSample *sender);
    void QueryClose(bool &cancel);

private:
    QString m_caption;
    qint16 m_count = 0;
    bool m_enabled = false;
    QPointer<clsSample> m_partner;
};

} // namespace qelm
