/*
 * Tests the Cubit base, which holds a std::variant state, names it by the active alternative's
 * static name and emits stateChanged for each state passed to emitState, skipping one equal to the
 * current state except on the first emission. CounterCubit exposes emitState as publish so the
 * test can drive it, and PageCubit is checked to map every page name to one HomePageState.
 */
#include "zelto_player/core/cubit/cubit.h"
#include "zelto_player/core/cubit/page_cubit.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// Each alternative needs a static name, read by stateName(), and operator== so equal states can be
// detected.
struct Idle {
    static constexpr const char* name = "Idle";
    bool operator==(const Idle&) const = default;
};
struct Counting {
    static constexpr const char* name = "Counting";
    int value = 0;
    bool operator==(const Counting&) const = default;
};
using CounterState = std::variant<Idle, Counting>;

class CounterCubit : public Cubit<CounterState> {
public:
    CounterCubit()
        : Cubit(Idle{}) {}
    void publish(CounterState next) { emitState(std::move(next)); }
};
} // namespace

class TestCubit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void equalStatesAreSkippedAfterTheFirstEmission() {
        CounterCubit cubit;
        QSignalSpy changes(&cubit, &CubitBase::stateChanged);
        QCOMPARE(cubit.stateName(), QStringLiteral("Idle"));

        cubit.publish(Idle{}); // equal to the initial state, but the first emission
        cubit.publish(Idle{});
        QCOMPARE(changes.size(), 1);

        cubit.publish(Counting{1});
        cubit.publish(Counting{1});
        cubit.publish(Counting{2});
        // Three emissions: the first Idle, Counting{1} once, and Counting{2}.
        QCOMPARE(changes.size(), 3);
        QCOMPARE(std::get<Counting>(cubit.state()).value, 2);
        QCOMPARE(cubit.stateName(), QStringLiteral("Counting"));
        QVERIFY(cubit.is<Counting>());
    }

    void pageCubitEmitsHomePageStateWhateverTheName() {
        PageCubit pages;
        QSignalSpy changes(&pages, &CubitBase::stateChanged);
        QCOMPARE(pages.stateName(), QStringLiteral("PageInitial"));
        // Both names give the same HomePageState, so the second call emits nothing: one change in
        // total.
        pages.call(QStringLiteral("settings"));
        pages.call(QStringLiteral("library"));
        QCOMPARE(pages.stateName(), QStringLiteral("HomePageState"));
        QCOMPARE(changes.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestCubit)
#include "tst_cubit.moc"
