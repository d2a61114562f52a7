#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace tempolumen::toolkit {

// An error the component layer raises; its message is shown to the user as it stands.
class ToolkitError : public std::runtime_error {
public:
    explicit ToolkitError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// An operation that is not allowed in the current state ("Cannot make a visible window modal").
class InvalidOperation : public ToolkitError {
    using ToolkitError::ToolkitError;
};

// The system refused a resource ("Not enough timers available").
class OutOfResources : public ToolkitError {
    using ToolkitError::ToolkitError;
};

// A stored window description that cannot be built as written.
class DescriptionError : public ToolkitError {
    using ToolkitError::ToolkitError;
};

// The text an error carries ("Unknown error" for what is not a std::exception).
QString messageOf(const std::exception_ptr& error);

} // namespace tempolumen::toolkit
