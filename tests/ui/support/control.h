// A form's control by its designed name (its objectName), for the window tests: the forms keep
// their controls private, and a test reaches one the way a person names it.
//
//   QPushButton* copy = Control<QPushButton>(*Form1, "Btn_Copy");
//
// A name the form does not hold, or holds for an object of an unrelated class, fails the running
// test with the form, the name and the type asked for, and ends it (an exception for the test body;
// the run stops when it happens inside a modal loop, where nothing could carry it out).
#pragma once

#include <QMetaObject>
#include <QObject>

#include <stdexcept>
#include <string>

namespace orvanta::test {

// The object named `name` among `form`'s descendants whose class is or derives from `type`,
// leaving out the dialogs the form owns (they are forms of their own); fails the test and ends
// it when there is none.
QObject* FindControl(const QObject& form, const char* name, const QMetaObject& type);

// The control named `name` of `form`, of type T (a QObject: widgets, actions, menus).
template<class T>
T* Control(const QObject& form, const char* name)
{
    return static_cast<T*>(FindControl(form, name, T::staticMetaObject));
}

template<class T>
T* Control(const QObject* form, const char* name)
{
    if (form == nullptr)
        throw std::logic_error(std::string("no form to find ") + name + " in");
    return Control<T>(*form, name);
}

} // namespace orvanta::test
