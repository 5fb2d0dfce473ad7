#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

namespace qelm {

// How a late-bound call reaches a member.
enum class CallType { Get, Let, Set, Method };

// Calls a member by name: Get reads a property (or calls a method without
// arguments), Let/Set write a property (arguments: the value), Method invokes
// an invokable method. Arguments are converted to the parameter types; a
// method called with fewer arguments than it declares uses the overload that
// moc made for its default arguments. Member names ignore case. Object
// results come back as QObject*, void as an invalid QVariant. Raises 438 for an
// unknown member, 450 for a wrong number of arguments, 13 for a value that
// cannot be converted, 6 for one out of range, 383/394 for a read-only or
// write-only property, 424 when Set gets no object, 91 for a null object; the
// member's own errors pass through unchanged.
QVariant CallByName(QObject *object, const QString &member, CallType kind,
                    const QVariantList &arguments = {});

// Converts a value to the type of a parameter or property the way a late-bound
// call does: text "True"/"False" or numbers to bool, checked integer ranges
// (6 on overflow), fixed date formats, object pointers checked against the
// class; 13 when the value cannot become that type.
QVariant convertForCall(const QVariant &value, QMetaType target);

// Connects a handler to a signal ("event") of an object by the signal's name
// (any case); the handler gets the signal's arguments, object pointers as
// QObject*. Values the handler leaves in the list for non-const reference
// parameters (a "Cancel" flag) go back to the object. The connection ends with
// either object; without a context it ends with the source. Answers false when
// the object has no such signal.
bool ConnectEvent(QObject *source, const QString &eventName, QObject *context,
                  std::function<void(QVariantList &)> handler);

} // namespace qelm
