#pragma once

#include "toolkit/errors.h"
#include "toolkit/events.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <set>
#include <variant>

namespace tempolumen::toolkit {

class TForm;

// A published handler of a window class, by the kind of event it can serve.
using HandlerRef = std::variant<std::function<void(TForm&, TObject*)>,
                                std::function<void(TForm&, TObject*, TCloseAction&)>,
                                std::function<void(TForm&, TObject*, char&)>>;

// What a window class publishes to the loader of its stored description: where the description
// is, which component fields it declares and which handlers it offers, all by name.
struct FormClassInfo {
    QString className;
    QString descriptionPath;
    std::map<QString, std::function<void(TForm&, QObject*)>> fields;
    // Fields the class declares that its description may leave out; they stay empty then.
    std::set<QString> optionalFields;
    std::map<QString, HandlerRef> handlers;
};

// Builds a FormClassInfo for window class F from member pointers.
template <class F> class FormClass {
public:
    FormClass(QString className, QString descriptionPath) {
        info_.className = std::move(className);
        info_.descriptionPath = std::move(descriptionPath);
    }

    template <class C> FormClass& field(const QString& name, C* F::*member) {
        info_.fields[name] = [name, member](TForm& form, QObject* component) {
            auto* typed = qobject_cast<C*>(component);
            if (typed == nullptr) {
                throw DescriptionError(
                    QStringLiteral("component \"%1\" is a %2, not the kind its field holds")
                        .arg(name, QString::fromLatin1(component->metaObject()->className())));
            }
            static_cast<F&>(form).*member = typed;
        };
        return *this;
    }

    template <class C> FormClass& optionalField(const QString& name, C* F::*member) {
        field(name, member);
        info_.optionalFields.insert(name);
        return *this;
    }

    FormClass& handler(const QString& name, void (F::*method)(TObject*)) {
        info_.handlers[name] = std::function<void(TForm&, TObject*)>(
            [method](TForm& form, TObject* sender) { (static_cast<F&>(form).*method)(sender); });
        return *this;
    }
    FormClass& handler(const QString& name, void (F::*method)(TObject*, TCloseAction&)) {
        info_.handlers[name] = std::function<void(TForm&, TObject*, TCloseAction&)>(
            [method](TForm& form, TObject* sender, TCloseAction& action) {
                (static_cast<F&>(form).*method)(sender, action);
            });
        return *this;
    }
    FormClass& handler(const QString& name, void (F::*method)(TObject*, char&)) {
        info_.handlers[name] = std::function<void(TForm&, TObject*, char&)>(
            [method](TForm& form, TObject* sender, char& key) {
                (static_cast<F&>(form).*method)(sender, key);
            });
        return *this;
    }

    const FormClassInfo& info() const { return info_; }

private:
    FormClassInfo info_;
};

} // namespace tempolumen::toolkit
