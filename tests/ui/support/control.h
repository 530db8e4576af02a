// A form's control by its designed name (its objectName), for the window tests: the forms keep
// their controls private, and a test reaches one the way a person names it.
//
//   QPushButton* copy = Control<QPushButton>(*Form1, "Btn_Copy");
//
// A name the form does not hold, or a control of another type, fails the running test with the
// form, the name and the type asked for, and ends it (an exception for the test body; the run
// stops when it happens inside a modal loop, where nothing could carry it out).
#pragma once

#include <QObject>
#include <QString>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace orvanta::test {

// Reports the missing control and ends the test.
[[noreturn]] void MissingControl(const QObject& form, const char* name, const char* type);

// The control named `name` among `form`'s descendants, of type T (a QObject: widgets, actions,
// menus).
template<class T>
T* Control(const QObject& form, const char* name)
{
    T* control = form.findChild<T*>(QString::fromUtf8(name));
    if (control == nullptr)
        MissingControl(form, name, T::staticMetaObject.className());
    return control;
}

template<class T>
T* Control(const QObject* form, const char* name)
{
    if (form == nullptr)
        throw std::logic_error(std::string("no form to find ") + name + " in");
    return Control<T>(*form, name);
}

} // namespace orvanta::test
