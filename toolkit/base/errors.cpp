/*
 * Rethrows a stored exception to read its message as UTF-8; the pointer must not be null.
 */
#include "toolkit/base/errors.h"

namespace tempolumen::toolkit {

QString messageOf(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace tempolumen::toolkit
