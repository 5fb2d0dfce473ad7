#pragma once

namespace qelm {

class ctlReporter;

// Makes an output report's output (mail merge, HTML page or report-engine
// output) from the runner's loaded file and parameter values; failures show
// the run failure box with its "Try again". False when the output was not
// made (a failure the user did not try again, or gave up on).
bool runReportOutput(ctlReporter &runner);

} // namespace qelm
