#pragma once

class QWidget;

namespace qelm::cardapp {

// The external-data command: the connection wizard in its card application
// form. On Finish it leaves the connection string and the SELECT text in
// ExtDataConnectionString and ExtDataSQL; any other ending changes nothing.
void showExternalDataWizard(QWidget *owner);

} // namespace qelm::cardapp
