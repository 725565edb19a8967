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

public:
    explicit PageCubit(QObject* parent = nullptr)
        : Cubit(PageInitial{}, parent) {}

    Q_INVOKABLE void call(const QString& pageName) {
        Q_UNUSED(pageName)
        emitState(HomePageState{});
    }
};
