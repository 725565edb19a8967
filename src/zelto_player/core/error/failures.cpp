/*
 * Returns the message of whichever record the variant holds; records without one give empty text.
 */
#include "failures.h"

QString failureMessage(const Failures& failure) {
    return std::visit(
        [](const auto& record) -> QString {
            if constexpr (requires { record.message; })
                return record.message;
            else
                return {};
        },
        failure);
}
