#pragma once

#include <QObject>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qelm::quillet {

class ReportDataSource;

// The renderer's rows from the query runner: the working report file's
// statements, prepared with the host's parameter values and run on the
// shared connection's database through the read-only road.
std::unique_ptr<ReportDataSource> makeQueryDataSource();
// The statement names of the working report file; empty without one.
QStringList statementNamesOfWorkingFile();
// The report parameters of the working report file, as objects for hosts
// (children of owner).
QVariantList reportParametersOfWorkingFile(QObject *owner);

} // namespace qelm::quillet
