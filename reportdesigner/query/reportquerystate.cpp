/*
 * Hands each thread its own state, made on first use.
 */
#include "reportquerystate.h"

namespace qelm::quillet {

ReportQueryState &ReportQueryState::current()
{
    thread_local ReportQueryState state;
    return state;
}

} // namespace qelm::quillet
