#pragma once

#include <QByteArray>

#include <string>

namespace tempolumen::toolkit {

// A value as a message names it: "host:0", "" for one that is empty.
inline std::string quoted(const QByteArray& text) {
    return '"' + text.toStdString() + '"';
}

} // namespace tempolumen::toolkit
