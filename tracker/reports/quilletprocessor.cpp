/*
 * Asks the user for a report's parameters and passes the answers to a generator object that is
 * reached by member name alone. setMvarRptGen subscribes to the generator's event, and PrintReport
 * remembers the destination and calls OpenLayout. When the event arrives, ProcessorSending shows
 * one prompt per parameter, stores the answers on the generator and calls GenerateOutput. The
 * generator must therefore be set before PrintReport is called.
 */
#include "quilletprocessor.h"

#include "tracker/core/clsdata.h"
#include "tracker/reports/frmreportparameters.h"
#include "reportwindows.h"

#include "platform/core/componentregistry.h"
#include "platform/core/latebound.h"
#include "platform/core/usersql.h"
#include "platform/core/vberror.h"

#include <QDate>
#include <QMetaProperty>

QELM_REGISTER_COMPONENT("Qelm_Rotavo.QuilletProcessor", qelm::QuilletProcessor)

namespace qelm {

namespace {

const QString quilletprocessorSource = QStringLiteral("QuilletProcessor::ProcessorSending");

// Searches the declared properties first; the fallback also finds dynamic properties, but by exact
// name. A name found nowhere gives an invalid QVariant, so a parameter without ParamType converts
// to 0 and is prompted as a date.
QVariant member(QObject *object, const char *name)
{
    // Member names are matched without regard to case.
    const QMetaObject *meta = object->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i)
        if (qstricmp(meta->property(i).name(), name) == 0)
            return meta->property(i).read(object);
    return object->property(name);
}

} // namespace

QuilletProcessor::QuilletProcessor(QObject *parent) : QObject(parent) {}

void QuilletProcessor::setMvarRptGen(QObject *generator)
{
    // Dropping the context ends the previous generator's event connection.
    m_eventContext.reset();
    m_generator = generator;
    if (!generator)
        return;
    // The handler captures this, so the context it is tied to is a member and goes away together
    // with this object.
    m_eventContext = std::make_unique<QObject>();
    ConnectEvent(generator, QStringLiteral("ProcessorSending"), m_eventContext.get(),
                 [this](QVariantList &args) { ProcessorSending(args.value(0).toList()); });
}

void QuilletProcessor::PrintReport(const QString &ReportFile, QObject *OutputDestination)
{
    if (!m_generator)
        throw VbError(vberr::ObjectNotSet, QStringLiteral("QuilletProcessor::PrintReport"),
                      QStringLiteral("Object variable or With block variable not set"));
    // Stored before OpenLayout, because the event may arrive during that call and its handler
    // passes this destination on. The pointer does not own the object and turns null if the object
    // is deleted.
    m_destination = OutputDestination;
    CallByName(m_generator, QStringLiteral("OpenLayout"), CallType::Method, {ReportFile});
}

void QuilletProcessor::ProcessorSending(const QVariantList &ParamStringCollection)
{
    ReportParamCollection = ParamStringCollection;
    QVariantList fields;
    QVariantList values;
    for (const QVariant &item : ParamStringCollection) {
        QObject *param = item.value<QObject *>();
        if (!param)
            throw VbError(vberr::ObjectNotSet, quilletprocessorSource,
                          QStringLiteral("Object variable or With block variable not set"));
        frmReportParameters prompt;
        const qint16 type = qint16(member(param, "ParamType").toInt());
        prompt.setReportParameterType(type);
        prompt.setMessageTitle(member(param, "ParameterName").toString());
        if (type == 0)
            prompt.setInitialDate(QDate::currentDate());
        else if (type == 1)
            prompt.setInitialNumber(0);
        else if (type == 2)
            prompt.setInitialString(QString());
        else if (type == 3) {
            // Type 3 offers a list: the parameter's own SQL is run on the shared connection, one
            // result column is shown and another supplies the answer.
            db::Connection *shared = clsData::shared().RtvDataConnection()->connection();
            if (!shared)
                throw VbError(3709, quilletprocessorSource,
                              QStringLiteral("The connection cannot be used to perform this "
                                             "operation. It is either closed or invalid in this "
                                             "context."));
            db::UserSql road(*shared);
            const db::UserSqlResult rows = road.run(member(param, "SQL").toString());
            const int display = rows.columnIndex(member(param, "DisplayField").toString());
            const int ret = rows.columnIndex(member(param, "ReturnField").toString());
            if (display < 0 || ret < 0)
                throw VbError(3265, quilletprocessorSource,
                              QStringLiteral("Item cannot be found in the collection "
                                             "corresponding to the requested name or ordinal."));
            // Filled in step, so the entry at a given position in one list belongs to the same
            // position in the other.
            QStringList shown;
            QVariantList returned;
            for (const QVariantList &row : rows.rows) {
                shown << row.value(display).toString();
                returned << row.value(ret);
            }
            // A list with nothing to choose cannot be answered.
            if (shown.isEmpty())
                throw VbError(3021, quilletprocessorSource,
                              QStringLiteral("The list for \"%1\" has no entries to choose from.")
                                  .arg(member(param, "ParameterName").toString()));
            prompt.LoadLookupValues(shown, returned);
        }
        ReportWindows::showModal(&prompt);
        // The answers so far are held in locals, so leaving here sets neither collection on the
        // generator and does not call GenerateOutput.
        if (!prompt.Proceed)
            return; // cancelled: nothing is rendered
        // Field and value are appended together and match by position; a parameter of any type
        // contributes its ReturnField.
        fields << member(param, "ReturnField");
        values << prompt.ReturnData();
    }
    // Both collections must be in place before GenerateOutput is called.
    m_generator->setProperty("ParamFieldCollection", fields);
    m_generator->setProperty("ParamValueCollection", values);
    CallByName(m_generator, QStringLiteral("GenerateOutput"), CallType::Method,
               {QVariant::fromValue<QObject *>(m_destination.data())});
}

} // namespace qelm
