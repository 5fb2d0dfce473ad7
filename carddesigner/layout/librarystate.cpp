#include "librarystate.h"

#include "carddesigner/layout/clsdata.h"
#include "clslabellayout.h"

namespace qelm::cardola {

clsLabelLayout *LibraryState::CurrentPageLayout()
{
    if (!m_layout)
        m_layout = new clsLabelLayout(&m_owner);
    return m_layout;
}

clsData *LibraryState::DataContext()
{
    if (!m_data)
        m_data = new clsData(&m_owner);
    return m_data;
}

void LibraryState::setDataContext(clsData *data)
{
    m_data = data;
}

LibraryState &library()
{
    // Never destroyed: what it holds may own database connections, which must
    // not be torn down after the application object is gone.
    static LibraryState *state = new LibraryState;
    return *state;
}

} // namespace qelm::cardola
