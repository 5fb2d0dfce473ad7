#pragma once

#include "cnnwizard.h"

#include <utility>

namespace qelm::quillet {

// Answers the connection dialog through the given runner while it lives.
class ScopedDialogRunner
{
public:
    explicit ScopedDialogRunner(CnnWizard::DialogRunner runner)
        : m_old(CnnWizard::setDialogRunner(std::move(runner)))
    {
    }
    ~ScopedDialogRunner() { CnnWizard::setDialogRunner(std::move(m_old)); }

private:
    CnnWizard::DialogRunner m_old;
};

} // namespace qelm::quillet
