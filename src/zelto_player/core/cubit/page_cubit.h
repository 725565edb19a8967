/*
 * Holds the navigation state, either the initial state or the home page. call always moves to the
 * home state whatever page name it gets; once that state has been emitted, further calls change
 * nothing and emit no signal. The static asserts tie the Status values to the variant's order, so
 * reordering either one stops the build.
 */
#pragma once

#include "cubit.h"

struct PageInitial {
    static constexpr const char* name = "PageInitial";
    bool operator==(const PageInitial&) const = default;
};
struct HomePageState {
    static constexpr const char* name = "HomePageState";
    bool operator==(const HomePageState&) const = default;
};
using PageState = std::variant<PageInitial, HomePageState>;

// Navigation state holder; the main layout keeps the selected page itself.
class PageCubit : public Cubit<PageState> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)

public:
    // PageInitial, HomePageState.
    enum class Status { Initial, Home };
    Q_ENUM(Status)

    explicit PageCubit(QObject* parent = nullptr)
        : Cubit(PageInitial{}, parent) {}

    Status status() const { return statusOf<Status>(); }

    Q_INVOKABLE void call(const QString& pageName) {
        Q_UNUSED(pageName)
        emitState(HomePageState{});
    }
};

static_assert(statusNames<PageState, PageCubit::Status::Initial, PageInitial>);
static_assert(statusNames<PageState, PageCubit::Status::Home, HomePageState>);
