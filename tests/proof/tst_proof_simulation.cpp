// The store under a seeded schedule of edits, faults, kills and answers, held
// to a model of what the user last saw. A failing seed prints its steps;
// ORVELLA_SIM_SEED=<seed> runs that one alone, ORVELLA_SIM_SEEDS=<n> and
// ORVELLA_SIM_FIRST=<seed> run more (`make simulate SEEDS=n`), each drawn as
// the latest draw draws, or as ORVELLA_SIM_DRAW=<n> says. ORVELLA_SIM_STALL_MS=<ms>
// stalls the loop after every step, as a crowded machine does: a seed that
// passes fast passes stalled.

#include "simschedule.h"
#include "simworld.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace orvella;
using namespace orvella::testsupport;

namespace {

// Steps per seed.
constexpr int stepsPerSeed = 200;
// Seeds a run takes when none are asked for: CI's share, which keeps to
// under two minutes under the sanitizers.
constexpr qint64 defaultSeeds = 200;

qint64 fromEnvironment(const char *name, qint64 fallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? value : fallback;
}

struct Found
{
    std::uint64_t seed;
    const char *what;
    // The draw the seed was found under, which replays its steps.
    SimDraw draw = SimDraw::First;
};

// Seeds that found an order that lost the user's choice, or that catch such
// an order planted (`scripts/plant-faults`): kept as rows of their own.
const QList<Found> foundBefore {
    {8, "seed 8: a sync replayed the edits a pending conflict was about"},
    {56, "seed 56: an add that lost its answer was sent again once a reload had taken its item"},
    {289, "seed 289: an add that lost its answer was sent again once a reload had taken its item"},
    {46, "seed 46: a queued edit the service refused stayed shown until the replay ended"},
    {1094, "seed 1094: an edit made while its item's add was out went under the local id, and was lost"},
    {1006, "seed 1006: an Undo took back the delete of an item whose add the online copy had replaced"},
    {1046, "seed 1046: an Undo took back the delete of an item whose add the online copy had replaced"},
    {1155, "seed 1155: an Undo took back the delete of an item whose add the online copy had replaced"},
    {1349, "seed 1349: an add settled by a copy the store did not take left its item shown under the local id"},
    {1515, "seed 1515: an edit given up with the online copy, of an item deleted then, was held against it once restored"},
    {2274, "seed 2274: a failed edit rebuilt the list without an edit of its item still waiting behind the add"},
    {1922, "seed 1922: a note waiting behind an answered add was saved under the local id, and a kill withdrew it"},
    {2141, "seed 2141: an item hidden by the user's queued delete was taken for one whose delete elsewhere was seen"},
    {2593, "seed 2593: an item hidden by the user's queued delete was taken for one whose delete elsewhere was seen"},
    {23894, "seed 23894: a kept online copy that failed to load was taken for what the user saw of it"},
    {29205, "seed 29205: the user's own tick, shown while it was out, was taken for having seen another device's tick"},
    {438979, "seed 438979: an add the conflict waited on, found made, kept a new edit of its item waiting"},
    {7026262, "seed 7026262: an Undo kept for the connection took back a later delete of its item"},
    {17, "seed 17: an Undo of a delete, answered, whose reload failed was taken for a change made elsewhere"},
    {10807, "seed 10807: an Undo of a delete carried out with its answer lost was taken for a change made elsewhere"},
    {11039, "seed 11039: an Undo of a delete carried out with its answer lost was taken for a change made elsewhere"},
    {10364, "seed 10364: an edit lost on its way gave its mark up to an equal edit queued behind it"},
    {14814, "seed 14814: a copy taken while a killed run's Undo could still be served dropped its mark"},
    {186, "seed 186 (second draw): an edit whose connection was lost once a held file's queue was read went "
          "back ahead of that queue's earlier edit of its item", SimDraw::Armed},
    {299, "seed 299 (second draw): a held file's queue, read late, behind this run's edits of its item",
     SimDraw::Armed},
    {29858, "seed 29858 (second draw): a rename read late from a held file was sent after this run's "
            "rename of its item, applied before, and put the older title back", SimDraw::Armed},
    {39837, "seed 39837 (second draw): an add read late from a held file, made but its answer lost, was "
            "made again though the copy taken meanwhile held its item", SimDraw::Armed},
    {71935, "seed 71935 (second draw): once a tick read late from a held file had gone, an equal tick the "
            "user made later was taken for it and dropped when this run's untick was applied", SimDraw::Armed},
    {11705, "seed 11705 (second draw): an Undo of a delete answered while a sync loaded the service's copy "
            "was taken for a change made elsewhere", SimDraw::Armed},
    {51393, "seed 51393 (second draw): an add read late from a held file, made but its answer lost, was taken "
            "for a change made elsewhere", SimDraw::Armed},
    {61506, "seed 61506 (second draw): an add read late from a held file, made but its answer lost, was taken "
            "for a change made elsewhere", SimDraw::Armed},
    {100891, "seed 100891 (second draw): a tick read late from a held file, made but its answer lost, was "
             "taken for a change made elsewhere", SimDraw::Armed},
    {39815, "seed 39815 (second draw): an add sent past a failing queue, carried out but its answer lost while "
            "a sync loaded the service's copy, was taken for a change made elsewhere", SimDraw::Armed},
    {11084, "seed 11084 (second draw): this run's own edit, applied before a held file's queue was read, was "
            "taken for a change made elsewhere", SimDraw::Armed},
    {40610, "seed 40610 (second draw): this run's own edit, applied before a held file's queue was read, was "
            "taken for a change made elsewhere", SimDraw::Armed},
    {131806, "seed 131806 (second draw): while another program held the file, the screen's copy without "
             "the tick that file held was taken for what the user last saw of the item", SimDraw::Armed},
    {820, "seed 820 (second draw), under load: the rest before a sign-out took a request given up at the "
          "service for the one sent in its place, still on its way", SimDraw::Armed},
    {15362, "seed 15362 (second draw), under load: the rest before a sign-out took a request given up at the "
            "service for the one sent in its place, still on its way", SimDraw::Armed},
    {27666, "seed 27666 (second draw), under load: the rest before a sign-out took a request given up at the "
            "service for the one sent in its place, still on its way", SimDraw::Armed},
};

// Seeds found under the first draw that caught an edit killed on its way,
// with an equal edit made after it waiting behind it (a flag, an unflag and
// a flag again): that later edit, never sent, was taken for the one that
// went, whose change then passed for another device's.
const QList<std::uint64_t> equalEditWaitingBehindKilledOne {11088, 12558, 18963, 19352,
                                                            21477, 24354, 25050, 25751};

} // namespace

class TestProofSimulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void seeds_data()
    {
        QTest::addColumn<quint64>("seed");
        QTest::addColumn<int>("drawn");
        const auto draw = int(fromEnvironment("ORVELLA_SIM_DRAW", qint64(latestDraw)));
        if (qEnvironmentVariableIsSet("ORVELLA_SIM_SEED")) {
            const auto seed = quint64(fromEnvironment("ORVELLA_SIM_SEED", 0));
            QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << seed << draw;
            return;
        }
        for (const Found &found : foundBefore)
            QTest::newRow(found.what) << quint64(found.seed) << int(found.draw);
        for (const std::uint64_t seed : equalEditWaitingBehindKilledOne)
            QTest::newRow(qPrintable(u"seed %1 (first draw): an edit killed on its way taken for an equal one "
                                     "waiting behind it"_s.arg(seed)))
                << quint64(seed) << int(SimDraw::First);
        const qint64 first = fromEnvironment("ORVELLA_SIM_FIRST", 1);
        const qint64 count = fromEnvironment("ORVELLA_SIM_SEEDS", defaultSeeds);
        for (qint64 seed = first; seed < first + count; ++seed)
            QTest::newRow(qPrintable(u"seed %1"_s.arg(seed))) << quint64(seed) << draw;
    }

    void seeds()
    {
        QFETCH(quint64, seed);
        QFETCH(int, drawn);
        const auto draw = SimDraw(drawn);
        SimSchedule schedule(seed, int(fromEnvironment("ORVELLA_SIM_STEPS", stepsPerSeed)), draw);
        QStringList violations;
        QList<SimStep> taken;
        {
            SimWorld world(seed, draw);
            QVERIFY(world.start());
            world.run(schedule);
            violations = world.violations();
            taken = world.taken();
        }
        if (violations.isEmpty())
            return;
        QStringList told {u"seed %1 broke the model; this replays it with each step and request traced:\n"
                          "  ORVELLA_SIM_SEED=%1 ORVELLA_SIM_DRAW=%3 ORVELLA_SIM_TRACE=1 QT_QPA_PLATFORM=offscreen %2\n"
                          "its steps:"_s.arg(QString::number(seed), QCoreApplication::applicationFilePath(),
                                             QString::number(int(draw)))};
        for (qsizetype i = 0; i < taken.size(); ++i)
            told << u"  %1. %2"_s.arg(QString::number(i), taken.at(i).describe());
        told << violations;
        QFAIL(qPrintable(told.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestProofSimulation)
#include "tst_proof_simulation.moc"
