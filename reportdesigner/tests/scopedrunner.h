#pragma once

#include "options/designermodal.h"

#include <utility>

namespace qelm::quillet {

// Plays the designer's modal windows through the given runner while it lives.
class ScopedRunner
{
public:
    explicit ScopedRunner(DesignerModalRunner runner)
        : m_old(setDesignerModalRunner(std::move(runner)))
    {
    }
    ~ScopedRunner() { setDesignerModalRunner(std::move(m_old)); }

private:
    DesignerModalRunner m_old;
};

} // namespace qelm::quillet
