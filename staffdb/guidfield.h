#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

// A field of a record being edited, as modGenGUID::tryanewguid writes a key
// into it. setValue raises (a VbError or another exception) when the value is
// refused; the caller saves the record afterwards.
class GuidField
{
public:
    virtual ~GuidField() = default;
    virtual QString name() const = 0;
    virtual QVariant value() const = 0;
    virtual void setValue(const QVariant &value) = 0;
};

} // namespace qelm
