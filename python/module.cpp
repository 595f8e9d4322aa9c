// SPDX-License-Identifier: GPL-3.0-or-later
// sotrilka._sotrilka: the run layer for Python. A Run is the batch runner's run, started,
// steered and watched from Python between its ticks; sweeps are the batch runner's sweeps,
// returned as the text of --summary or --series. The package's __init__.py adds the
// pandas tables and the raster's view type on top.
#include <fcntl.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "observe/decimal.h"
#include "observe/state_text.h"
#include "observe/statistics.h"
#include "observe/trace.h"
#include "picture/input_file.h"
#include "picture/output_file.h"
#include "picture/picture_file.h"
#include "picture/png_file.h"
#include "python/sweep_table.h"
#include "run/aggregate.h"
#include "run/areas.h"
#include "run/checkpoint.h"
#include "run/command.h"
#include "run/condition.h"
#include "run/control.h"
#include "run/csv.h"
#include "run/run.h"
#include "run/summary.h"
#include "sotrilka/version.h"
#include "world/settings.h"

namespace py = pybind11;

namespace sotrilka::python {
namespace {

// Messages end with a full stop, as the programs print them.
[[noreturn]] void raise(PyObject* type, const std::string& message) {
    // The Python error must be pending before error_already_set is built, because its constructor
    // fetches it. Both steps need the interpreter's lock, so callers that release the lock take it
    // back before they raise.
    PyErr_SetString(type, (message + ".").c_str());
    throw py::error_already_set();
}

// The class's own name without its module: 5.0 gives "float", a numpy.int64 gives "int64". Used in
// the "got ..." part of the TypeError messages.
std::string typeName(py::handle value) {
    return py::str(py::type::handle_of(value).attr("__name__"));
}

// A file name from a str, bytes or os.PathLike, as the bytes the system takes. A NUL byte
// would end the name early, so that another file is read or written: it is refused.
std::string pathBytes(py::handle path) {
    // os.fspath takes str, bytes and path objects and raises TypeError for the rest. os.fsencode
    // then turns a str into bytes in the file system's encoding, so a name that is not valid text,
    // held by Python as escaped surrogates, comes back as the same bytes.
    const py::module_ os = py::module_::import("os");
    std::string bytes = py::bytes(os.attr("fsencode")(os.attr("fspath")(path)));
    if (bytes.find('\0') != std::string::npos) {
        // The name goes into the message through repr, which writes the NUL as \x00. The raw byte
        // would cut the message there, since raise() hands Python a C string.
        raise(PyExc_ValueError, "the path " + std::string(py::repr(path)) + " holds a NUL byte");
    }
    return bytes;
}

// The inverse of pathBytes: bytes that are no valid text become surrogate escapes, so the str
// given to Python can be passed back and names the same file. The call returns a new reference,
// which is why it is stolen and not borrowed.
py::str pathText(const std::string& bytes) {
    return py::reinterpret_steal<py::str>(
        PyUnicode_DecodeFSDefaultAndSize(bytes.data(), static_cast<Py_ssize_t>(bytes.size())));
}

// A whole number of `what` in least..most: an int, or any integer type (numpy's among
// them) that says it is one through __index__.
uint64_t wholeNumber(py::handle value, const std::string& what, uint64_t least, uint64_t most) {
    // Built up front because both the TypeError and the ValueError below name the range, for
    // example "seed must be a whole number in 0..4294967295".
    const std::string range = std::to_string(least) + ".." + std::to_string(most);
    // True and False are ints to Python and would pass as 1 and 0, so they are refused first. A
    // float has no __index__ and is refused here as well, even 2.0.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
        raise(PyExc_TypeError,
              what + " must be a whole number in " + range + ", got " + typeName(value));
    }
    // PyNumber_Index runs the object's own __index__, which may raise. It then returns null with
    // that exception pending, and the exception is passed on unchanged.
    const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!number) throw py::error_already_set();
    int overflow = 0;
    // The signed conversion serves to find the sign alone. For 2^63 it returns -1 with overflow =
    // 1, so v is looked at where overflow is 0; below -2^63 overflow is -1. That way 2^63 counts
    // as positive and is read again as unsigned below.
    const long long v = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
    const bool negative = overflow < 0 || (overflow == 0 && v < 0);
    unsigned long long u = 0;
    bool tooLarge = false;
    if (!negative) {
        // On failure this returns 2^64 - 1, which is also a valid input, so the pending error
        // tells the two apart. The error has to be cleared, or it would surface in some later,
        // unrelated Python call.
        u = PyLong_AsUnsignedLongLong(number.ptr());
        if (PyErr_Occurred()) {
            PyErr_Clear();
            tooLarge = true;  // past 2^64 - 1: not taken as the largest
        }
    }
    // u stays 0 for a negative or too large number, so the two flags must be tested as well: with
    // least = 0, a -5 would otherwise pass as 0.
    if (negative || tooLarge || u < least || u > most) {
        raise(PyExc_ValueError, what + " must be a whole number in " + range + ", got " +
                                    std::string(py::str(value)));
    }
    return u;
}

// The names in the table's order, joined with ", ", for the message about an unknown setting.
std::string settingNames() {
    std::string names;
    for (const TSetting& s : Settings)
        names += (names.empty() ? "" : ", ") + std::string(s.Name);
    return names;
}

// Finds a setting by its name and returns the entry findSetting points at. Dict keys may be of any
// type, so the type is checked before the name is read as text.
const TSetting& settingNamed(py::handle name) {
    if (!py::isinstance<py::str>(name)) {
        raise(PyExc_TypeError, "a setting's name is a str, got " + typeName(name));
    }
    const TSetting* setting = nullptr;
    // findSetting returns a message on failure and fills the pointer otherwise, so the dereference
    // below is reached with the pointer set. The message is extended with the full list of names.
    if (auto error = run::findSetting(std::string(py::str(name)), setting)) {
        raise(PyExc_ValueError, *error + "; the settings are " + settingNames());
    }
    return *setting;
}

// A setting's value, checked as the batch runner's --set checks its text.
int settingValue(const TSetting& setting, py::handle value) {
    // The same test as in wholeNumber: bools and floats are refused by type. The range is left to
    // parseSettingValue, which knows the setting's limits.
    if (PyBool_Check(value.ptr()) || !PyIndex_Check(value.ptr())) {
        raise(PyExc_TypeError, "setting " + std::string(setting.Name) +
                                   " takes a whole number, got " + typeName(value));
    }
    // The number travels as decimal text, so that the parser of the command line judges it and its
    // messages are the same. A value past 64 bits reaches the parser as its digits instead of
    // overflowing in a conversion here.
    const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(value.ptr()));
    if (!number) throw py::error_already_set();
    int v = 0;
    if (auto error = run::parseSettingValue(setting, std::string(py::str(number)), v)) {
        raise(PyExc_ValueError, *error);
    }
    return v;
}

// The settings of a mapping (or None), then of keyword arguments, in the order given.
std::vector<run::SettingValue> settingsOf(py::handle mapping, const py::kwargs& keywords) {
    // Collects the settings in the order they are met: first those of the mapping, then the
    // keywords. Both go through the same lambda, so both meet the same checks.
    std::vector<run::SettingValue> settings;
    auto add = [&](py::handle name, py::handle value) {
        const TSetting& s = settingNamed(name);
        // Compared by Id across both sources, so settings={"AntCount": 50} together with
        // AntCount=60 is refused; neither of the two silently wins.
        for (const run::SettingValue& earlier : settings) {
            if (earlier.id == s.Id) {
                raise(PyExc_ValueError, "setting " + std::string(s.Name) + " is given twice");
            }
        }
        settings.push_back({s.Id, settingValue(s, value)});
    };
    if (!mapping.is_none()) {
        // Anything with items() is taken as a mapping, not dict alone. A list of pairs has no
        // items() and is refused with a TypeError.
        if (!py::hasattr(mapping, "items")) {
            raise(PyExc_TypeError,
                  "settings is a dict of names and values, got " + typeName(mapping));
        }
        for (const py::handle item : mapping.attr("items")()) {
            const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
            add(pair[0], pair[1]);
        }
    }
    // Python itself refuses a keyword written twice in a call, so a repeat found here is a keyword
    // that the mapping already named.
    for (const auto& [name, value] : keywords)
        add(name, value);
    return settings;
}

// Maps the Python name to the program. The comparison is exact, so "Full" is refused, and the
// message quotes what was given.
TProgram programOf(const std::string& name) {
    if (name == "full") return TProgram::Full;
    if (name == "lite") return TProgram::AntsOnly;
    raise(PyExc_ValueError,
          "program is 'full' (ants, guards and predators) or 'lite' (ants "
          "only), got '" +
              name + "'");
}

// None, one str, or an iterable of str.
std::vector<std::string> texts(py::handle value, const std::string& what) {
    // One shape for the callers whatever was given: None becomes an empty list, one str a list of
    // one, and an iterable its items in order.
    std::vector<std::string> out;
    if (value.is_none()) return out;
    // A str must be tested before the general case, because it is itself iterable: "food<10" would
    // fall apart into seven one-letter conditions.
    if (py::isinstance<py::str>(value)) return {std::string(py::str(value))};
    // Bytes are a sequence of numbers, not of conditions.
    if (!py::isinstance<py::iterable>(value) || PyBytes_Check(value.ptr()) ||
        PyByteArray_Check(value.ptr())) {
        raise(PyExc_TypeError, what + " is a str or a list of str, got " + typeName(value));
    }
    for (const py::handle item : value) {
        // Items are not converted: a number or a nested list among them is an error, where py::str
        // would have turned it into its printed form.
        if (!py::isinstance<py::str>(item)) {
            raise(PyExc_TypeError,
                  what + " is a str or a list of str, got a list holding " + typeName(item));
        }
        out.emplace_back(py::str(item));
    }
    return out;
}

// The regions and patches a run measures: `regions` a dict {NAME: (X, Y, W, H)} or a list
// of "NAME=X,Y,W,H" (as --region takes them), `patches` a bool (--patches).
run::AreaSpec areasOf(py::handle regions, py::handle patches) {
    // Both input forms are brought to the text "NAME=X,Y,W,H" first and then go through
    // parseRegion together, so a dict and a list meet the same rules.
    run::AreaSpec spec;
    std::vector<std::string> given;
    if (!regions.is_none() && py::hasattr(regions, "items")) {
        for (const py::handle item : regions.attr("items")()) {
            const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
            if (!py::isinstance<py::str>(pair[0])) {
                raise(PyExc_TypeError, "a region's name is a str, got " + typeName(pair[0]));
            }
            std::string text = std::string(py::str(pair[0])) + "=";
            // The str test is needed because a str is a sequence too: "1234" has length 4 and
            // would pass as a box. The length is asked last, once the value is known to be a
            // sequence.
            if (!py::isinstance<py::sequence>(pair[1]) || py::isinstance<py::str>(pair[1]) ||
                py::len(pair[1]) != 4) {
                raise(PyExc_TypeError, "region " + std::string(py::str(pair[0])) +
                                           " is (X, Y, W, H), got " + typeName(pair[1]));
            }
            const py::sequence box = py::reinterpret_borrow<py::sequence>(pair[1]);
            for (size_t i = 0; i < 4; ++i) {
                const py::object v = box[i];
                int overflow = 0;
                // PyLong_Check takes int and its subclasses, so a numpy integer is refused here,
                // unlike in wholeNumber, which goes through __index__.
                const bool whole = !PyBool_Check(v.ptr()) && PyLong_Check(v.ptr());
                const long long n = whole ? PyLong_AsLongLongAndOverflow(v.ptr(), &overflow) : 0;
                // overflow must be tested besides the range: for 2^70 the conversion returns -1,
                // which lies inside 32 bits and would be taken as a real coordinate.
                if (!whole || overflow != 0 || n < INT32_MIN || n > INT32_MAX) {
                    raise(PyExc_TypeError, "region " + std::string(py::str(pair[0])) +
                                               "'s X, Y, W and H are whole numbers of 32 bits, "
                                               "got " +
                                               std::string(py::repr(v)));
                }
                // Adds one number, with a comma before all but the first: {"feeder": (10, 20, 30,
                // 40)} ends as "feeder=10,20,30,40".
                text += (i != 0 ? "," : "") + std::to_string(n);
            }
            given.push_back(std::move(text));
        }
    } else {
        given = texts(regions, "regions");
    }
    // Names are compared after parsing, as parseRegion read them, so a repeat is found in the list
    // form as well, where no dict keeps the names apart. The region is moved into the spec last,
    // after the message has had its use of r.Name.
    for (const std::string& text : given) {
        observe::Region r;
        if (auto error = observe::parseRegion(text, r)) raise(PyExc_ValueError, *error);
        for (const observe::Region& other : spec.regions) {
            if (other.Name == r.Name)
                raise(PyExc_ValueError, "region " + r.Name + " is given twice");
        }
        spec.regions.push_back(std::move(r));
    }
    // Strict on purpose of type: 1, 0 or "yes" raise a TypeError and are not read as true or
    // false.
    if (!py::isinstance<py::bool_>(patches)) {
        raise(PyExc_TypeError, "patches is a bool, got " + typeName(patches));
    }
    spec.patches = py::cast<bool>(patches);
    return spec;
}

// Refuses the conditions that name a column of regions or patches the run has not.
void checkAreaColumns(const std::vector<run::Condition>& until,
                      const std::vector<run::NamedCondition>& events,
                      const std::vector<std::string>& columns) {
    // Each condition is bound on a copy taken by the loop, so the caller's list stays as it was
    // parsed and just the error message is used. The prefix says whether an until condition or a
    // named event is at fault.
    for (run::Condition c : until)
        if (auto error = run::bindAreaColumns(c, columns))
            raise(PyExc_ValueError, "until: " + *error);
    for (run::NamedCondition e : events) {
        if (auto error = run::bindAreaColumns(e.condition, columns)) {
            raise(PyExc_ValueError, "event " + e.name + ": " + *error);
        }
    }
}

// Parses one condition or raises a ValueError that begins with `what`, for example "until: ..." or
// "event low: ...", so that the caller sees which argument was wrong.
run::Condition conditionOf(const std::string& text, const std::string& what) {
    run::Condition c;
    if (auto error = run::parseCondition(text, c)) raise(PyExc_ValueError, what + ": " + *error);
    return c;
}

// One condition for each text, in the order given; None gives an empty list, so that nothing but
// the number of ticks ends the call.
std::vector<run::Condition> untilOf(py::handle until) {
    std::vector<run::Condition> conditions;
    for (const std::string& text : texts(until, "until"))
        conditions.push_back(conditionOf(text, "until"));
    return conditions;
}

// A dict of names and conditions, or "NAME=CONDITION" texts as --event takes them.
std::vector<run::NamedCondition> eventsOf(py::handle events) {
    std::vector<run::NamedCondition> out;
    // Used by both input forms. The name is checked for its characters and for a clash with the
    // events already in `out` before the condition is parsed, so the second of two equal names is
    // the one reported.
    auto add = [&](const std::string& name, const std::string& condition) {
        if (!run::isEventName(name)) {
            raise(PyExc_ValueError, "event name must be letters, digits and _, got '" + name + "'");
        }
        if (auto clash = run::eventNameClash(name, out)) raise(PyExc_ValueError, "event " + *clash);
        out.push_back({name, conditionOf(condition, "event " + name)});
    };
    if (!events.is_none() && py::hasattr(events, "items") && !py::isinstance<py::str>(events)) {
        for (const py::handle item : events.attr("items")()) {
            const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
            if (!py::isinstance<py::str>(pair[0]) || !py::isinstance<py::str>(pair[1])) {
                raise(PyExc_TypeError, "events maps names (str) to conditions (str)");
            }
            add(std::string(py::str(pair[0])), std::string(py::str(pair[1])));
        }
        return out;
    }
    for (const std::string& text : texts(events, "events")) {
        // The first '=' splits the text, since a condition may hold one of its own: "low=food<=10"
        // has its first '=' at 3 and gives the name "low" and the condition "food<=10". An '=' at
        // 0 would leave an empty name.
        const size_t eq = text.find('=');
        if (eq == std::string::npos || eq == 0) {
            raise(PyExc_ValueError, "an event is NAME=CONDITION, got '" + text + "'");
        }
        add(text.substr(0, eq), text.substr(eq + 1));
    }
    return out;
}

// ---------------------------------------------------------------------------------------
// Runs.

// What the raster's views hold on to: the run while they show its raster, and the pixels
// they show once a picture of another size has replaced them (never freed under a view).
struct RasterEpoch {
    // The Python Run object. A view holds the epoch as its base, and the epoch holds the run, so
    // the pixels outlive a caller who keeps the view and drops the run. beforeLoad sets it to None
    // once the epoch owns its pixels.
    py::object owner;
    // Empty while the views show the live raster. beforeLoad moves the old pixel buffer in here,
    // and the views then point into this vector.
    std::vector<int32_t> kept;
    // True while the views show the run's raster. It is cleared once, in beforeLoad, and a later
    // view gets a new epoch; Python reads it as _RasterEpoch.valid.
    bool valid = true;
};

// Tells the watch of the call under way, if any, of each tick.
class Forward final : public run::Observer {
  public:
    // Registered with the run once, when the run is made, and kept there. A call of run() changes
    // the target alone and adds no observer of its own.
    void ticked(run::Run& run) override {
        if (target != nullptr) target->ticked(run);
    }
    // Null outside run(): step() leaves it so and evaluates no conditions. It points at a local of
    // runFor and must be back to null before that local ends.
    run::Observer* target = nullptr;
};

// The run together with what Python needs around it: the settings as last given, the watch of the
// areas, and the link to the raster's views. The run is handed `areas` and `forward`, which live
// inside this object, so the object must stay where it is; the mutex already rules out copying and
// moving. Methods that read or change the moving state take Busy first.
class PyRun {
  public:
    PyRun(std::string worldFile, TProgram program, uint32_t seed,
          std::vector<run::SettingValue> settings, bool stopped, run::AreaSpec areaSpec = {})
        : world(std::move(worldFile)) {
        // The picture is loaded before anything else, so a file that does not load raises and no
        // Run comes to be. It is shared because the spec keeps hold of it after this constructor
        // is done.
        auto picture = std::make_shared<TWorld>();
        if (auto error = LoadPicture(world, *picture)) raise(PyExc_OSError, *error);
        // `values` is indexed by the setting's Id. The defaults go in first and the given settings
        // overwrite them, so a setting nobody named still has its entry.
        for (const TSetting& s : Settings)
            values[static_cast<size_t>(s.Id)] = s.Default;
        // Must come before `settings` is moved into the spec a few lines below; afterwards the
        // vector has nothing dependable in it.
        for (const run::SettingValue& s : settings)
            values[static_cast<size_t>(s.id)] = s.value;
        run::RunSpec spec;
        spec.picture = std::move(picture);
        spec.program = program;
        spec.settings = std::move(settings);
        spec.seed = seed;
        spec.stopped = stopped;
        spec.world = world;
        // Observers are added before start(), so they are in place when the run begins. `areas`
        // comes before `forward`, so the areas' values are brought up to date by the time a
        // condition reads them.
        if (!areaSpec.empty()) run.addObserver(areas.emplace(std::move(areaSpec)));
        run.addObserver(forward);
        run.start(spec);
    }

    // The columns of its regions and patches, none without them.
    std::vector<std::string> areaColumns() const {
        // The names are in the order of the watch's values(): countsOf pairs the two by index, so
        // a change of one order needs the same change of the other.
        return areas ? run::areaColumns(areas->spec(), areas->columnPatches())
                     : std::vector<std::string>();
    }

    // A run that goes on from a checkpoint of the batch runner (--at T:save=FILE), the lab
    // or save().
    struct FromCheckpoint {};
    // The empty tag type picks this constructor over the one that starts from a picture. No areas
    // are set up, so areaColumns() is empty and a condition that names a region's column is
    // refused for such a run.
    PyRun(FromCheckpoint, std::string file) : world(std::move(file)) {
        std::string bytes;
        if (auto error = ReadWholeFile(world, bytes))
            raise(PyExc_OSError, "Cannot go on from " + *error);
        run::Checkpoint checkpoint;
        // Reading the file and making sense of its bytes fail separately. This message adds the
        // file's name itself, while the one of ReadWholeFile is passed on behind the same opening
        // words.
        if (auto error = run::readCheckpoint(bytes, checkpoint)) {
            raise(PyExc_OSError, "Cannot go on from " + world + ": " + *error);
        }
        for (const TSetting& s : Settings)
            values[static_cast<size_t>(s.Id)] = s.Default;
        // The checkpoint's settings overwrite the defaults, so the `settings` property shows the
        // run's own values straight after opening.
        for (const run::SettingValue& s : checkpoint.spec.settings)
            values[static_cast<size_t>(s.id)] = s.value;
        run.addObserver(forward);
        // The saves still to come are written when due, as the batch runner writes them.
        run.setCheckpointWriter([](const std::string& name, const std::string& saved) {
            return WriteWholeFile(name, saved);
        });
        // The tick is read before the checkpoint is moved into resume(). It marks the run as one
        // opened from a checkpoint, which commandOf needs in order to build the right command.
        fromTick = checkpoint.tick;
        run.resume(std::move(checkpoint));
        // A save error that resume() left behind is raised from the constructor, so in that case
        // no Run object is returned.
        reportSaveError();
    }

    // A scheduled save that failed, raised once: the run stays where it stopped.
    void reportSaveError() {
        // The flag is set before raise(), which does not return. Without it each later step would
        // raise the same error again, as the run keeps its saveError.
        if (run.saveError() && !saveErrorReported) {
            saveErrorReported = true;
            raise(PyExc_OSError, *run.saveError());
        }
    }

    run::Run run;
    std::optional<run::AreaWatch> areas;  // told before what forward points at
    std::string world;                    // as given, the bytes of the name
    // The settings by Id, as last given through the constructor, the checkpoint or set().
    // settingsDict reads this array and not the simulation's parameters.
    std::array<int, Settings.size()> values{};
    // Stands in the run's observer list for the life of the run; runFor points it at the watch of
    // the current call.
    Forward forward;
    // Held through Busy for the length of a call. It is needed besides the interpreter's lock,
    // which advance and savePicture give up while they work.
    std::mutex busy;
    // Weak on purpose of lifetime: the epoch owns the Run object, so a strong pointer here would
    // close a ring that is never freed. It expires by itself when the last view is gone.
    std::weak_ptr<RasterEpoch> epoch;
    // Set when the failed save has been raised, so that the caller hears of it once.
    bool saveErrorReported = false;
    std::optional<uint64_t> fromTick;  // the checkpoint's tick, for a run opened from one
};

// One call at a time: a second thread is refused while a first one steps the run with the
// interpreter's lock released.
class Busy {
  public:
    // The lock is tried and not waited for. A waiting thread would sit here with the interpreter's
    // lock in its hands, while the stepping thread needs that lock back to finish: both would
    // hang.
    explicit Busy(PyRun& run) : lock_(run.busy, std::try_to_lock) {
        if (!lock_.owns_lock()) raise(PyExc_RuntimeError, "the run is busy in another thread");
    }

  private:
    // Released by the destructor, so the run is free again also when a call ends in an exception.
    std::unique_lock<std::mutex> lock_;
};

// Up to `n` ticks, or until what watches the run asks it to stop; the interpreter's lock
// is released while they run, and signals are looked at between slices of the run's time
// slicing. Returns the ticks run.
uint64_t advance(PyRun& r, uint64_t n) {
    // Written as a subtraction because tick + n could wrap: from tick 10, 2^64 - 5 more ticks
    // would come out as tick 5. The difference cannot wrap, as tick is at most UINT64_MAX.
    if (n > UINT64_MAX - r.run.tick()) {
        raise(PyExc_ValueError,
              std::to_string(n) + " more ticks from tick " + std::to_string(r.run.tick()) +
                  " go past the last tick a run counts (" + std::to_string(UINT64_MAX) + ")");
    }
    constexpr std::chrono::milliseconds Slice{50};
    // A stop asked for during an earlier call is over: this call's watch asks anew.
    r.run.clearStopRequest();
    // With n = 0 the loop is skipped and the call returns 0 without looking at signals.
    uint64_t done = 0;
    while (done < n) {
        {
            // With 8 ticks or fewer to go the interpreter's lock is kept, as giving it up and
            // taking it back costs time of its own. The enclosing braces matter: they end the
            // release before the lines below, which may raise Python exceptions and so need the
            // lock.
            std::optional<py::gil_scoped_release> release;
            if (n - done > 8) release.emplace();
            // Asks for all the ticks left, but the run comes back after about one slice of time,
            // so `done` grows by what was really run. The 50 ms slice is what bounds the wait
            // between two looks at signals.
            done += r.run.stepFor(n - done, Slice);
        }
        // A save still to come that failed stops the run there.
        r.reportSaveError();
        // The finished or stopped call is tested before signals, so a Ctrl-C that arrives during
        // the last slice does not throw the result away; Python handles it after the return.
        if (done == n || r.run.stopRequested()) break;
        // Runs the pending Python signal handlers, which is where KeyboardInterrupt comes from. In
        // a thread other than the main one it does nothing. The ticks run so far stay in the run.
        if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
    return done;
}

// The result object handed to Python. The defaults describe a call that ran no tick and was ended
// by no condition.
struct RunOutcome {
    uint64_t ticksRun = 0;
    uint64_t tick = 0;
    // Stays "ticks" unless a condition ended the call; runFor then puts in the condition's text as
    // the caller wrote it.
    std::string stoppedBy = "ticks";
    py::dict events;
};

// All arguments are parsed before the run is touched, so a mistake in any of them raises with the
// run still at the tick it had.
RunOutcome runFor(PyRun& r, py::handle ticksValue, py::handle until, py::handle events) {
    const uint64_t ticks = wholeNumber(ticksValue, "ticks", 0, UINT64_MAX);
    const std::vector<run::Condition> stops = untilOf(until);
    const std::vector<run::NamedCondition> named = eventsOf(events);
    // Taken after the arguments are converted, as that may run the caller's own Python code
    // through iterators and __index__, and before the first read of the run's state.
    const Busy busy(r);
    checkAreaColumns(stops, named, r.areaColumns());
    // Filled in the order of `named`, so that eventTicks()[i] below belongs to named[i].
    std::vector<run::Condition> conditions;
    for (const run::NamedCondition& e : named)
        conditions.push_back(e.condition);
    // The watch gets a pointer to the run's area watch, or null for a run without regions and
    // patches. checkAreaColumns has already refused conditions that name a column the run lacks.
    run::ConditionWatch watch(stops, std::move(conditions), r.areas ? &*r.areas : nullptr);
    // Looks at the state as it stands, before any tick. If an until condition holds already,
    // stoppedBy() is set here, the block below is skipped and ticksRun stays 0.
    watch.started(r.run);
    RunOutcome outcome;
    if (watch.stoppedBy() == nullptr) {
        // Clears the target on every way out of the block, also when advance throws on Ctrl-C or a
        // failed save. Otherwise `forward` would go on pointing at `watch`, a local that ends with
        // this function.
        struct Attach {
            Forward& forward;
            ~Attach() { forward.target = nullptr; }
        } attach{r.forward};
        r.forward.target = &watch;
        outcome.ticksRun = advance(r, ticks);
    }
    // Example: from tick 100, run(50) with a condition that first holds at tick 120 gives ticksRun
    // 20, tick 120 and stoppedBy the condition's text; if it does not hold by tick 150, the result
    // is 50, 150 and "ticks".
    outcome.tick = r.run.tick();
    // Asked after the ticks are done, so a condition that first holds after the very last tick is
    // still named here in place of "ticks".
    if (watch.stoppedBy() != nullptr) outcome.stoppedBy = watch.stoppedBy()->text;
    for (size_t i = 0; i < named.size(); ++i) {
        // An event that did not come true during the call has no tick and becomes None, so each
        // name asked for is a key of the dict.
        const auto& at = watch.eventTicks()[i];
        outcome.events[py::str(named[i].name)] = at ? py::object(py::int_(*at)) : py::none();
    }
    return outcome;
}

// Before a picture replaces the raster: views of a raster of the same size go on showing
// it (the pixels are copied into the same memory); those of another size keep the old
// pixels and refuse to be used.
void beforeLoad(PyRun& r, const TWorld& next) {
    // The weak pointer gives nothing when no view is alive; then no one looks at the old pixels
    // and they may be overwritten or freed.
    const std::shared_ptr<RasterEpoch> epoch = r.epoch.lock();
    if (!epoch) return;
    TWorld& world = r.run.sim().World;
    if (next.Width == world.Width && next.Height == world.Height) return;
    // Moving the vector hands its buffer over without copying, so the addresses that numpy holds
    // stay good. A copy would leave the views pointing at memory the next load frees.
    epoch->kept = std::move(world.Pixels);
    // A vector that was moved from has no promised contents; clearing makes it surely empty. The
    // caller has to load the new picture straight after, since the world has no pixels in between.
    world.Pixels.clear();
    epoch->valid = false;
    // The views need just the epoch's own pixels from now on, so the epoch lets go of the run. The
    // caller still holds the run, so it is not destroyed here.
    epoch->owner = py::none();
    // The next call of rasterArray finds no epoch and makes a fresh, valid one for the new raster,
    // while old views keep the invalid one.
    r.epoch.reset();
}

// numpy, or an ImportError that names its Debian package.
void requireNumpy(const std::string& what) {
    // The import is tried just for its effect; the module is cached by Python, so later calls are
    // cheap.
    try {
        py::module_::import("numpy");
    } catch (py::error_already_set& error) {
        // ModuleNotFoundError is a kind of ImportError and gets the friendlier message below.
        // Anything else raised while numpy loads is passed on as it is.
        if (!error.matches(PyExc_ImportError)) throw;
        raise(PyExc_ImportError, what + " needs numpy (Debian package python3-numpy)");
    }
}

// Builds a view that shows the live raster without copying. It takes the Python object and not a
// PyRun&, because the epoch must hold a reference to that object to keep the run alive.
py::array rasterArray(const py::object& self) {
    requireNumpy("the raster");
    PyRun& r = self.cast<PyRun&>();
    const Busy busy(r);
    // Views alive at the same time share one epoch, so a single change of `valid` in beforeLoad
    // reaches them all.
    std::shared_ptr<RasterEpoch> epoch = r.epoch.lock();
    if (!epoch) {
        epoch = std::make_shared<RasterEpoch>();
        epoch->owner = self;
        r.epoch = epoch;
    }
    const TWorld& world = r.run.sim().World;
    const auto height = static_cast<py::ssize_t>(world.Height);
    const auto width = static_cast<py::ssize_t>(world.Width);
    // Shows the signed pixels as unsigned; reading an object through the unsigned form of its own
    // type is allowed, and 0x00BBGGRR keeps its bits.
    const auto* pixels = reinterpret_cast<const uint32_t*>(world.Pixels.data());
    // Rows lie one after another, 4 bytes a pixel: with a width of 300, the pixel in row 2, column
    // 5 is at byte 2 * 1200 + 5 * 4 = 2420. Giving the epoch as the base is what stops pybind11
    // from copying the pixels, and it ties the memory's life to the array's.
    py::array view(py::dtype::of<uint32_t>(), std::vector<py::ssize_t>{height, width},
                   std::vector<py::ssize_t>{width * 4, 4}, pixels, py::cast(epoch));
    // An array made over foreign memory is writable unless told otherwise. A write from Python
    // would change the raster behind the run's back, past the paths the simulation writes through.
    view.attr("setflags")(py::arg("write") = false);
    return view;
}

// A copy, unlike rasterArray: it has its own memory, needs no epoch and stays as it is when the
// run goes on.
py::array_t<uint8_t> rgbOf(PyRun& r) {
    requireNumpy("rgb()");
    const Busy busy(r);
    const TWorld& world = r.run.sim().World;
    py::array_t<uint8_t> rgb(
        std::vector<py::ssize_t>{world.Height, world.Width, static_cast<py::ssize_t>(3)});
    // A new array is contiguous with the channel as the fastest index, so one running pointer
    // fills it in the order of the world's pixels.
    uint8_t* out = rgb.mutable_data();
    for (const int32_t pixel : world.Pixels) {
        // Red is the lowest byte: 0x00112233 gives 0x33, 0x22, 0x11. The value is made unsigned
        // first, so that the shifts work on plain bits.
        const auto v = static_cast<uint32_t>(pixel);  // 0x00BBGGRR
        *out++ = static_cast<uint8_t>(v);
        *out++ = static_cast<uint8_t>(v >> 8);
        *out++ = static_cast<uint8_t>(v >> 16);
    }
    return rgb;
}

// The length is tested first, because the start of the ending would otherwise lie before the text.
// "MAP.PNG" ends with ".png"; the casts to unsigned char are needed as tolower is undefined for
// negative values.
bool endsWithAnyCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() &&
           std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
}

// A FIFO that no process reads would hold the call (and the thread) until one does: it is
// refused at once. Anything else passes.
std::optional<std::string> fifoWithoutReader(const std::string& name) {
    // A name that does not exist yet, or that is no FIFO, passes at once. stat follows symbolic
    // links, so a link to a FIFO is recognised too.
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0 || !S_ISFIFO(info.st_mode)) return std::nullopt;
    // With O_NONBLOCK, opening a FIFO for writing fails at once with ENXIO when nobody reads it,
    // where a plain open would wait.
    const int fd = ::open(name.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // A reader is there. The descriptor was just a probe, so it is closed and the real write opens
    // the file by itself.
    if (fd >= 0) {
        ::close(fd);
        return std::nullopt;
    }
    if (errno != ENXIO) return std::nullopt;  // the write's own open says why
    return "Cannot create file " + name + ": no process reads the FIFO";
}

// The world as a picture (.bmp, .png) or the whole run as a checkpoint (.run); the file is
// written with the interpreter's lock released.
void savePicture(PyRun& r, py::handle path) {
    // The kind of file is decided by the name's ending before the run is locked or the disk is
    // touched, so a wrong ending leaves nothing behind.
    const std::string name = pathBytes(path);
    const bool picture = endsWithAnyCase(name, ".bmp") || endsWithAnyCase(name, ".png");
    if (!picture && !endsWithAnyCase(name, ".run")) {
        raise(PyExc_ValueError, "save() writes a picture (.bmp, .png) or the run (.run), got " +
                                    std::string(py::repr(path)));
    }
    // Keeps other threads out of the run while the interpreter's lock is given up below: without
    // it one of them could step the world while it is being written.
    const Busy busy(r);
    if (auto error = fifoWithoutReader(name)) raise(PyExc_OSError, *error);
    // Lives outside the release block on purpose of order: the error is stored inside, and raised
    // after the interpreter's lock is back, since raising needs it.
    std::optional<std::string> error;
    {
        const py::gil_scoped_release release;
        // Neither branch touches a Python object; `name` is a plain string made before the lock
        // was released.
        if (picture) {
            error = SavePicture(name, r.run.sim().World);
        } else {
            // The whole run, as the batch runner's --at T:save=FILE writes it.
            error = WriteWholeFile(name, run::checkpointBytes(r.run));
        }
    }
    if (error) raise(PyExc_OSError, *error);
}

// Gathers the PNG in memory. When it cannot be encoded the result is None, which a notebook takes
// as "no such picture" and falls back to the other forms, rather than showing an error.
py::object pngOf(PyRun& r) {
    const Busy busy(r);
    std::string png;
    if (WritePng(r.run.sim().World, [&png](std::string_view bytes) {
            png += bytes;
            return true;
        })) {
        return py::none();
    }
    return py::bytes(png);
}

// The common path of reset(), ok(), start() and stop(): controls that need nothing but their kind.
void perform(PyRun& r, run::ControlKind kind) {
    const Busy busy(r);
    r.run.perform(kind);
}

void setSetting(PyRun& r, py::handle name, py::handle value) {
    // Name and value are checked before the run is locked, so a refused one changes neither the
    // run nor `values`.
    const TSetting& s = settingNamed(name);
    const int v = settingValue(s, value);
    const Busy busy(r);
    run::Control c;
    c.kind = run::ControlKind::Setting;
    c.setting = s.Id;
    c.value = v;
    r.run.perform(c);
    // Keeps the mirror in step for the `settings` property. It comes after perform, so that the
    // old value stays if the control throws.
    r.values[static_cast<size_t>(s.Id)] = v;
}

void loadPicture(PyRun& r, py::handle path) {
    const std::string name = pathBytes(path);
    const Busy busy(r);
    // The picture is decoded into a local world first. A file that does not load raises here, with
    // the raster and its views still untouched.
    TWorld picture;
    if (auto error = LoadPicture(name, picture)) raise(PyExc_OSError, *error);
    // Must stand between the decoding and the perform: it may empty the run's raster to save the
    // pixels of living views, and the perform then fills it with the new picture.
    beforeLoad(r, picture);
    run::Control c;
    c.kind = run::ControlKind::Load;
    c.file = name;
    // The control carries the file's name, and the decoded pixels go along beside it.
    r.run.perform(c, &picture);
}

void paint(PyRun& r, const std::string& material, py::handle x, py::handle y, py::handle width,
           py::handle height) {
    // The control is built in full before the run is locked; a wrong material is reported before
    // the numbers are looked at.
    run::Control c;
    c.kind = run::ControlKind::Paint;
    if (material == "food") {
        c.paint.material = run::Material::Food;
    } else if (material == "obstacle") {
        c.paint.material = run::Material::Obstacle;
    } else if (material == "free") {
        c.paint.material = run::Material::Free;
    } else {
        raise(PyExc_ValueError, "material is 'food', 'obstacle' or 'free', got '" + material + "'");
    }
    // The upper limit INT32_MAX makes the casts lossless. A width or height of 0 is refused, while
    // x and y may be 0.
    c.paint.x = static_cast<int32_t>(wholeNumber(x, "paint's x", 0, INT32_MAX));
    c.paint.y = static_cast<int32_t>(wholeNumber(y, "paint's y", 0, INT32_MAX));
    c.paint.width = static_cast<int32_t>(wholeNumber(width, "paint's width", 1, INT32_MAX));
    c.paint.height = static_cast<int32_t>(wholeNumber(height, "paint's height", 1, INT32_MAX));
    const Busy busy(r);
    r.run.perform(c);
}

// The dict's order is fixed: tick, TickCount, the count columns, then the area columns. The first
// part matches the module's _stats_columns, which is built in the same order.
py::dict countsOf(PyRun& r) {
    const Busy busy(r);
    const observe::TickCounts& counts = r.run.counts();
    py::dict out;
    out["tick"] = r.run.tick();
    out["TickCount"] = r.run.sim().Params.TickCount;
    // countValues and CountColumns are paired by index, so value i belongs to name i.
    const auto values = observe::countValues(counts);
    for (size_t i = 0; i < values.size(); ++i)
        out[py::str(std::string(observe::CountColumns[i]))] = values[i];
    // Without regions and patches this list is empty and the loop below does not run, so r.areas
    // is dereferenced just where it is set.
    const std::vector<std::string> areas = r.areaColumns();
    for (size_t i = 0; i < areas.size(); ++i)
        out[py::str(areas[i])] = r.areas->values()[i];
    return out;
}

// Values come from the mirror in PyRun, not from the simulation's parameters, in the order of the
// Settings table.
py::dict settingsDict(PyRun& r) {
    const Busy busy(r);
    py::dict out;
    for (const TSetting& s : Settings)
        out[py::str(std::string(s.Name))] = r.values[static_cast<size_t>(s.Id)];
    return out;
}

std::string traceLine(PyRun& r) {
    const Busy busy(r);
    std::string line = observe::traceLine(r.run.tick(), r.run.sim());
    // The trace line ends with a newline for files; Python gets it without.
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

py::str commandOf(PyRun& r, py::handle out) {
    // An empty name stands for "no final picture". The conversion may run Python code, so it is
    // done before the run is locked.
    const std::string outName = out.is_none() ? std::string() : pathBytes(out);
    const Busy busy(r);
    // A run opened from a checkpoint goes on from it, with the controls given since.
    return pathText(run::commandLine(
        "sotrilka_batch", r.fromTick
                              ? run::resumedArguments(r.world, *r.fromTick, r.run.ownControls(),
                                                      r.run.tick(), outName)
                              : run::commandArguments(r.world, r.run.spec(), r.run.journal(),
                                                      r.run.tick(), outName)));
}

uint64_t foodStart(PyRun& r) {
    const Busy busy(r);
    return r.run.foodStart();
}

// Gives text such as <sotrilka.Run 'world.bmp' lite seed 7, 300 x 200, tick 40, running>. It takes
// the lock like the other reads, so printing a run that another thread is stepping raises
// RuntimeError.
std::string reprOf(PyRun& r) {
    const Busy busy(r);
    const TSimulation& sim = r.run.sim();
    return "<sotrilka.Run " + std::string(py::repr(pathText(r.world))) + " " +
           std::string(run::programName(sim.Program)) + " seed " +
           std::to_string(r.run.spec().seed) + ", " + std::to_string(sim.World.Width) + " x " +
           std::to_string(sim.World.Height) + ", tick " + std::to_string(r.run.tick()) +
           (sim.Params.Running ? ", running>" : ", stopped>");
}

// ---------------------------------------------------------------------------------------
// Sweeps.

// A swept setting's values: a list or range of whole numbers, or the batch runner's text
// "FROM:TO:STEP" (TO included) or "V1,V2,...".
std::vector<int> axisValues(const TSetting& s, py::handle given) {
    const std::string name(s.Name);
    std::vector<int> values;
    // Refuses a value listed twice, which would run the same combinations again and mix them in
    // the results. Used for single values and for iterables; text is left to parseAxisValues.
    auto add = [&](int v) {
        if (std::find(values.begin(), values.end(), v) != values.end()) {
            raise(PyExc_ValueError, "sweep " + name + " lists " + std::to_string(v) + " twice");
        }
        values.push_back(v);
    };
    // Tested before the general case, since a str is iterable as well. "10:30:10" stands for 10,
    // 20 and 30, as TO is included.
    if (py::isinstance<py::str>(given)) {
        const std::string text = py::str(given);
        const std::string shape =
            "sweep " + name + " needs FROM:TO:STEP or V1,V2,..., got '" + text + "'";
        if (auto error = run::parseAxisValues(s, text, "sweep", shape, values)) {
            raise(PyExc_ValueError, *error);
        }
        return values;
    }
    // A single int is taken as a list of one value. True gets in here too, being an int, and is
    // then refused by settingValue.
    if (PyLong_Check(given.ptr())) {
        add(settingValue(s, given));
        return values;
    }
    if (!py::isinstance<py::iterable>(given)) {
        raise(PyExc_TypeError,
              "sweep " + name + " takes a list or range of whole numbers, got " + typeName(given));
    }
    for (const py::handle v : given)
        add(settingValue(s, v));
    // Reached by an empty list or a range such as range(5, 5). An axis without values would leave
    // the sweep with no combination to run.
    if (values.empty()) raise(PyExc_ValueError, "sweep " + name + " has no values");
    return values;
}

std::vector<std::string> worldsOf(py::handle worlds) {
    std::vector<std::string> files;
    // Single names are recognised before iterables: a str would otherwise be split into letters
    // and bytes into numbers. __fspath__ covers path objects.
    if (py::isinstance<py::str>(worlds) || py::isinstance<py::bytes>(worlds) ||
        py::hasattr(worlds, "__fspath__")) {
        files.push_back(pathBytes(worlds));
    } else if (py::isinstance<py::iterable>(worlds)) {
        for (const py::handle w : worlds)
            files.push_back(pathBytes(w));
    } else {
        raise(PyExc_TypeError, "worlds is a file name or a list of them, got " + typeName(worlds));
    }
    if (files.empty()) raise(PyExc_ValueError, "a sweep needs at least one world");
    return files;
}

// A sweep's plan, made from sotrilka.sweep's arguments, kept with them: a plan is pickled
// as its arguments and made again where it is unpickled (another process, another machine
// with the same files).
struct PySweepPlan {
    // What the sweep engine works from: the plan, the world files and the controls, filled by
    // makePlan.
    SweepRequest request;
    // The number of runs, from runCount; the runs are numbered from 0 to runs - 1, and rowsOf
    // checks asked-for numbers against it.
    uint64_t runs = 0;
    // The arguments by name, the one thing that is pickled. For a plan made with carry they also
    // hold the bytes of the files.
    py::dict arguments;
};

// Reads a sweep's picture files from the bytes a plan carries (name -> the file's bytes).
run::PictureReader carriedPictures(const py::dict& carried) {
    // The bytes are copied out of the Python dict into C++ strings, so the reader that is returned
    // holds no Python object. The shared pointer lets the copies of the reader share one set of
    // files.
    auto files = std::make_shared<std::vector<std::pair<std::string, std::string>>>();
    for (const auto& [name, bytes] : carried) {
        files->emplace_back(py::bytes(py::reinterpret_borrow<py::object>(name)),
                            py::bytes(py::reinterpret_borrow<py::object>(bytes)));
    }
    return [files](const std::string& name, TWorld& world) -> std::optional<std::string> {
        for (const auto& [known, bytes] : *files) {
            // Names are compared as raw bytes, exactly as given when the plan was made; the
            // picture is decoded again from its bytes.
            if (known == name) return LoadPictureFromBytes(bytes, world);
        }
        // There is no fall back to the disk: a file of that name on another machine might hold a
        // different picture.
        return name + ": not among the pictures the sweep's plan carries";
    };
}

// Reads the picture files from disk and keeps each one's bytes in `carried`.
run::PictureReader carryingPictures(py::dict& carried) {
    // Holds a reference to the caller's dict, so the dict must outlive the reader. It makes Python
    // objects, so it may be called just by a thread that has the interpreter's lock.
    return [&carried](const std::string& name, TWorld& world) -> std::optional<std::string> {
        // The picture is decoded first, so a file that does not load is not kept.
        if (auto error = LoadPicture(name, world)) return error;
        const py::bytes key(name);
        // A file that several worlds or controls name is kept once; its decoded pixels were still
        // handed out above.
        if (carried.contains(key)) return std::nullopt;
        std::string bytes;
        if (auto error = ReadWholeFile(name, bytes)) return error;
        carried[key] = py::bytes(bytes);
        return std::nullopt;
    };
}

// The checkpoint files a plan carries, by name, read without the interpreter's lock.
using CarriedFiles = std::vector<std::pair<std::string, std::string>>;

// Reads a checkpoint of a sweep over checkpoints: from the bytes the plan carries, or from
// its file (keeping its bytes in `keep`, when given, for a plan made to carry them).
run::CheckpointReader checkpointReader(std::shared_ptr<const CarriedFiles> carried,
                                       std::shared_ptr<CarriedFiles> keep = nullptr) {
    // The pointers are captured by value, so the files stay alive as long as any copy of the
    // reader does.
    return [carried, keep](const std::string& name,
                           run::Checkpoint& checkpoint) -> std::optional<std::string> {
        std::string bytes;
        // When the plan carries files, the disk is not tried, even for a name that is missing
        // among them.
        if (carried) {
            const auto found = std::find_if(carried->begin(), carried->end(),
                                            [&name](const auto& f) { return f.first == name; });
            if (found == carried->end()) {
                return "Cannot go on from " + name +
                       ": not among the checkpoints the sweep's plan carries";
            }
            bytes = found->second;
        } else if (auto error = ReadWholeFile(name, bytes)) {
            return "Cannot go on from " + *error;
        }
        if (auto error = run::readCheckpoint(bytes, checkpoint)) {
            return "Cannot go on from " + name + ": " + *error;
        }
        // Kept last: the bytes are moved away, so readCheckpoint must be done with them, and a
        // checkpoint that could not be read is not kept.
        if (keep) keep->emplace_back(name, std::move(bytes));
        return std::nullopt;
    };
}

// Turns a dict of arguments into a checked plan with its inputs read. Both a direct call (through
// planOf) and unpickling end here, so an unpickled plan passes the same checks again. Keys that
// older pickles may lack are asked for with contains; a new argument needs the same care.
std::unique_ptr<PySweepPlan> makePlan(const py::dict& a) {
    auto made = std::make_unique<PySweepPlan>();
    made->arguments = a;
    SweepRequest& request = made->request;
    run::SweepPlan& plan = request.plan;
    // Plans pickled before sweeps over checkpoints were there have none.
    const py::object folder =
        a.contains("checkpoints") ? py::object(a["checkpoints"]) : py::object(py::none());
    // Decides between the two kinds of sweep: from world files, or going on from the checkpoints
    // of a folder.
    const bool continued = !folder.is_none();
    if (continued) {
        if (!a["worlds"].is_none()) {
            raise(PyExc_ValueError,
                  "checkpoints take the place of worlds: give one of them, not both");
        }
        // What a checkpoint holds goes on; what only the start sets cannot change.
        for (const auto& [name, changes, why] :
             {std::tuple{"program", !a["program"].is_none(),
                         "the program cannot change after the start"},
              std::tuple{"seed", wholeNumber(a["seed"], "seed", 0, UINT32_MAX) != 0,
                         "a seed is the random state at the start; the checkpoint holds the "
                         "state it goes on with"},
              std::tuple{"stopped", py::cast<bool>(a["stopped"]),
                         "it starts a run stopped; stop one going on with at=['T:stop']"}}) {
            // Defaults count as not given: seed=0 passes, seed=7 is refused. The list is built
            // before the loop starts, so a seed that is no number at all raises its own error
            // first.
            if (changes) {
                raise(PyExc_ValueError,
                      std::string("checkpoints go on with their own program and random state: ") +
                          name + " cannot change them (" + why + ")");
            }
        }
    } else {
        // worldFiles keeps the names for reading, and worldNames, in the same order, the text for
        // the tables' world column.
        request.worldFiles = worldsOf(a["worlds"]);
        for (const std::string& file : request.worldFiles)
            plan.worldNames.push_back(run::worldColumn(file));
        plan.program = programOf(a["program"].is_none() ? std::string("full")
                                                        : std::string(py::str(a["program"])));
    }
    // The empty keywords are there because settingsOf also serves the Run constructor; a sweep has
    // its settings in the mapping alone.
    plan.settings = settingsOf(a["settings"], py::kwargs());
    const py::handle axes = a["sweep"];
    if (!axes.is_none()) {
        if (!py::hasattr(axes, "items")) {
            raise(PyExc_TypeError,
                  "sweep is a dict of settings and their values, got " + typeName(axes));
        }
        for (const py::handle item : axes.attr("items")()) {
            const py::tuple pair = py::reinterpret_borrow<py::tuple>(item);
            const TSetting& s = settingNamed(pair[0]);
            // A setting both fixed and swept would leave two values for it in each run, so it is
            // refused. The settings must be read before this loop.
            for (const run::SettingValue& set : plan.settings) {
                if (set.id == s.Id) {
                    raise(PyExc_ValueError,
                          "setting " + std::string(s.Name) + " is both set and swept");
                }
            }
            plan.axes.push_back({s.Id, axisValues(s, pair[1])});
        }
    }
    plan.seed = static_cast<uint32_t>(wholeNumber(a["seed"], "seed", 0, UINT32_MAX));
    // At least one seed, so that each combination has a run to make.
    plan.seeds = static_cast<uint32_t>(wholeNumber(a["seeds"], "seeds", 1, UINT32_MAX));
    plan.ticks = wholeNumber(a["ticks"], "ticks", 0, UINT64_MAX);
    plan.until = untilOf(a["until"]);
    plan.events = eventsOf(a["events"]);
    // A sweep's runs write no checkpoints, whatever their number: a save is refused.
    for (const std::string& text : texts(a["at"], "at")) {
        run::Control c;
        if (auto error = run::parseControl(text, c)) raise(PyExc_ValueError, "at " + *error);
        // For a sweep over checkpoints the last tick is not known yet, so the tick limit is left
        // open here, and checkContinuedControl tests each control after the checkpoints are read.
        if (auto error = run::checkControl(c, continued ? UINT64_MAX : plan.ticks, true)) {
            raise(PyExc_ValueError, "at " + *error);
        }
        if (run::savesEachRun(c)) {
            // Each run's checkpoint in the folder, made if missing.
            std::error_code ec;
            // An existing folder is no error. This happens while the plan is made, so it also
            // happens where a pickled plan is unpickled, and a folder that cannot be made is
            // reported before any run starts.
            std::filesystem::create_directories(c.file, ec);
            if (ec) raise(PyExc_OSError, "Cannot make the folder " + c.file + ": " + ec.message());
            // Set just when a control saves each run. The lambda uses no Python object, so it can
            // be called from the sweep's threads.
            plan.saves = [](const std::string& file, const std::string& bytes) {
                return WriteWholeFile(file, bytes);
            };
        }
        // Moved last, as c.file is still used above.
        request.controls.push_back(std::move(c));
    }
    plan.stopped = py::cast<bool>(a["stopped"]);
    // every = 0 asks for a summary, one row a run; any other number asks for a series with a row
    // each `every` ticks. The two exclude each other.
    plan.seriesEvery = wholeNumber(a["every"], "every", 0, UINT64_MAX);
    plan.summary = plan.seriesEvery == 0;
    // Plans pickled before regions and patches were there have neither.
    const py::object regions = a.contains("regions") ? py::object(a["regions"]) : py::none();
    const py::object patches =
        a.contains("patches") ? py::object(a["patches"]) : py::object(py::bool_(false));
    plan.areas = areasOf(regions, patches);
    // A plan that carries its pictures (made with carry=True, and then wherever it is
    // unpickled) reads no file but where it was made.
    const bool carries = a.contains("pictures") && !a["pictures"].is_none();
    // A plan that already carries its pictures does not collect them again, so `carries` goes
    // before `carry`.
    const bool carry = !carries && a.contains("carry") && py::cast<bool>(a["carry"]);
    std::shared_ptr<CarriedFiles> kept;
    if (continued) {
        std::shared_ptr<const CarriedFiles> carriedCheckpoints;
        if (carries) {
            // Copied into C++ strings, since the runs' threads read them without the interpreter's
            // lock.
            auto files = std::make_shared<CarriedFiles>();
            for (const auto& [name, bytes] :
                 py::reinterpret_borrow<py::dict>(a["checkpoint_files"])) {
                files->emplace_back(py::bytes(py::reinterpret_borrow<py::object>(name)),
                                    py::bytes(py::reinterpret_borrow<py::object>(bytes)));
            }
            carriedCheckpoints = std::move(files);
        }
        // Stays null without carry, and the reader then keeps nothing.
        if (carry) kept = std::make_shared<CarriedFiles>();
        std::optional<std::string> unread;
        if (carriedCheckpoints) {
            // The files as they were listed where the plan was made.
            std::vector<std::string> files;
            // Python dicts keep the order of insertion, so the names come in the order in which
            // they were kept when the plan was made.
            for (const auto& [name, bytes] : *carriedCheckpoints)
                files.push_back(name);
            unread = run::readCheckpointFiles(files, checkpointReader(carriedCheckpoints), plan);
        } else {
            unread = run::readCheckpointFolder(pathBytes(folder),
                                               checkpointReader(carriedCheckpoints, kept), plan);
        }
        if (unread) raise(PyExc_OSError, *unread);
        // The reader for the runs is made anew without `kept`: the collecting is over, and nothing
        // may be added to that list while runs read their checkpoints.
        plan.readCheckpoint = checkpointReader(carriedCheckpoints);
        // These checks compare the arguments with what the checkpoints hold, so they can come no
        // earlier than the reading above.
        if (auto error = run::checkContinuedSeeds(plan))
            raise(PyExc_ValueError, "seeds: " + *error);
        if (auto error = run::checkContinuedTicks(plan)) raise(PyExc_ValueError, "ticks " + *error);
        for (const run::Control& c : request.controls) {
            if (auto error = run::checkContinuedControl(plan, c)) {
                raise(PyExc_ValueError, "at " + run::controlText(c) + " " + *error);
            }
        }
    }
    if (auto error = run::checkRunCount(plan)) raise(PyExc_ValueError, *error);
    // checkRunCount has just refused a plan without a valid count, so the optional may be
    // dereferenced here.
    made->runs = *run::runCount(plan);
    py::dict carried;
    // Stays empty for a plan that neither carries its pictures nor is to keep them. `carried` is
    // declared before it because carryingPictures refers to it.
    run::PictureReader read;
    if (carries) {
        read = carriedPictures(py::reinterpret_borrow<py::dict>(a["pictures"]));
    } else if (carry) {
        read = carryingPictures(carried);
    }
    // Reads the worlds and the pictures of the load controls. With carry this is also the step
    // that fills `carried`, so the arguments are completed after it.
    if (auto error = readInputs(request, read)) raise(PyExc_OSError, *error);
    if (carry) {
        made->arguments = py::dict(a);
        // With `pictures` in and `carry` out, the arguments describe a plan that carries its
        // files: unpickled, makePlan sets `carries` and reads the bytes from the dict.
        made->arguments.attr("pop")("carry");
        made->arguments["pictures"] = carried;
        if (kept) {
            // Names are stored as bytes, not text, because a file name need not be valid text.
            py::dict files;
            for (const auto& [name, bytes] : *kept)
                files[py::bytes(name)] = py::bytes(bytes);
            made->arguments["checkpoint_files"] = files;
        }
    }
    // The patch columns can be listed once the patches are measured, and that needs the worlds
    // read, so conditions that name such columns are checked last.
    run::measurePatches(plan);
    checkAreaColumns(plan.until, plan.events, run::areaColumnsOf(plan));
    return made;
}

std::unique_ptr<PySweepPlan> planOf(py::handle worlds, py::handle axes, py::handle program,
                                    py::handle settings, py::handle seed, py::handle seeds,
                                    py::handle ticks, py::handle until, py::handle events,
                                    py::handle at, py::handle stopped, py::handle every,
                                    py::handle regions, py::handle patches,
                                    py::handle carry = py::bool_(false),
                                    py::handle checkpoints = py::none()) {
    // Gathers the arguments under the names makePlan looks up. The same names are what a pickled
    // plan holds, so renaming one would make earlier pickles unreadable.
    py::dict a;
    for (const auto& [name, value] :
         {std::pair{"worlds", worlds}, std::pair{"sweep", axes}, std::pair{"program", program},
          std::pair{"settings", settings}, std::pair{"seed", seed}, std::pair{"seeds", seeds},
          std::pair{"ticks", ticks}, std::pair{"until", until}, std::pair{"events", events},
          std::pair{"at", at}, std::pair{"stopped", stopped}, std::pair{"every", every},
          std::pair{"regions", regions}, std::pair{"patches", patches}}) {
        a[name] = value;
    }
    // The two optional keys are put in just when used; makePlan reads a missing one as "not
    // given".
    if (!checkpoints.is_none()) a["checkpoints"] = checkpoints;
    if (py::cast<bool>(carry)) a["carry"] = py::bool_(true);
    // Checked here because makePlan turns the value into text with py::str, which would accept any
    // object: program=5 would become the name "5".
    if (!program.is_none() && !py::isinstance<py::str>(program)) {
        raise(PyExc_TypeError, "program is a str, got " + typeName(program));
    }
    return makePlan(a);
}

unsigned jobsOf(py::handle jobs) {
    // None gives 0, which lies outside the 1..4096 a caller can ask for, so "no number given"
    // stays distinct from any real request.
    return jobs.is_none() ? 0u : static_cast<unsigned>(wholeNumber(jobs, "jobs", 1, 4096));
}

// The rows of the runs listed (None: all), in the order listed.
std::vector<std::string> rowsOf(const PySweepPlan& plan, py::handle runs, unsigned jobs) {
    run::RunList list = run::RunList::all(plan.runs);
    if (!runs.is_none()) {
        std::vector<uint64_t> listed;
        // A str is iterable but holds no run numbers, so it gets the TypeError about `runs`
        // instead of one about its first letter.
        if (!py::isinstance<py::iterable>(runs) || py::isinstance<py::str>(runs)) {
            raise(PyExc_TypeError, "runs is a list or range of run numbers, got " + typeName(runs));
        }
        for (const py::handle r : runs) {
            // With no runs, runs - 1 would wrap to 2^64 - 1 and let any number through, so the
            // limit is 0 there; the line after the loop then refuses the 0 as well.
            listed.push_back(
                wholeNumber(r, "a run's number", 0, plan.runs == 0 ? 0 : plan.runs - 1));
        }
        if (plan.runs == 0 && !listed.empty()) raise(PyExc_ValueError, "the sweep has no runs");
        list = run::RunList::of(std::move(listed));
    }
    std::optional<std::vector<std::string>> rows;
    try {
        // The lambda says whether to go on: it looks at signals and answers false when a handler
        // raised. Nothing here gives up the interpreter's lock, so the sweep's threads must not
        // ask for it; the plan's checkpoint reader and save function therefore use plain C++
        // strings.
        rows = runRows(plan.request.plan, list, jobs, [] { return PyErr_CheckSignals() == 0; });
    } catch (const run::SaveFailed& e) {
        // A checkpoint that a run could not save ends the sweep with OSError.
        raise(PyExc_OSError, e.what());
    }
    if (!rows) throw py::error_already_set();  // the signal's exception
    return std::move(*rows);
}

// A summary's text through an aggregator of `spec` (its header read from the text), its
// rows in any order; `out` takes the aggregate's rows when they are asked for.
run::Aggregator aggregated(const std::string& summary, run::AggregateSpec spec, std::string& out) {
    // Moves forward through the text with each record read; the header is taken off first and the
    // loop below goes on from there.
    size_t position = 0;
    std::vector<std::string> header;
    if (run::readCsvRecord(summary, position, header) != run::CsvRecord::Read) {
        raise(PyExc_ValueError, "the summary has no header line");
    }
    spec.summaryHeader = header;
    // The aggregator reports a bad request with invalid_argument and a short row with
    // out_of_range; both become ValueError below.
    try {
        run::Aggregator aggregator(std::move(spec));
        out = aggregator.header();
        std::vector<std::string> cells;
        for (size_t line = 2; position < summary.size(); ++line) {
            cells.clear();
            if (run::readCsvRecord(summary, position, cells) != run::CsvRecord::Read) {
                // The exception raise() throws is neither of the two types caught below, so it
                // leaves this function unchanged.
                raise(PyExc_ValueError,
                      "line " + std::to_string(line) + " of the summary cannot be read");
            }
            aggregator.add(cells, out);
        }
        // Called after the last row, since the groups are complete just then: rows may come in any
        // order.
        aggregator.finish(out);
        return aggregator;
    } catch (const std::invalid_argument& e) {
        raise(PyExc_ValueError, e.what());
    } catch (const std::out_of_range&) {
        raise(PyExc_ValueError, "a summary row has fewer cells than its header");
    }
}

// The aggregate of a summary's text, as --aggregate writes it.
std::string aggregateText(const std::string& summary, py::handle by, py::handle events) {
    run::AggregateSpec spec;
    spec.by = texts(by, "by");
    spec.events = texts(events, "events");
    std::string out;
    // The aggregator that comes back is dropped; what counts here is the text it wrote into `out`.
    aggregated(summary, std::move(spec), out);
    return out;
}

// The points of a sweep plot of a summary's text, as --sweep-plot draws them: for each
// column of `y` a list of lines (name, points), each point (x, mean, low, high, seeds),
// low and high None for one seed; x is by[0]. With them the fewest and the most runs of a
// combination.
py::tuple sweepPlotPoints(const std::string& summary, py::handle by, py::handle y,
                          bool lineForEachWorld) {
    run::AggregateSpec spec;
    spec.by = texts(by, "by");
    // The first name in `by` gives the x axis, so there has to be one.
    if (spec.by.empty()) raise(PyExc_ValueError, "a sweep plot needs a swept setting");
    // The aggregate's text is not wanted here; the points are taken from panels().
    spec.rows = false;
    spec.y = texts(y, "y");
    const std::vector<std::string> measured = run::measuredColumns();
    // Columns are checked before the summary is read, so a wrong name is reported as such and not
    // as a fault of the text. The same list is exported as _measured_columns.
    for (const std::string& column : spec.y) {
        if (std::find(measured.begin(), measured.end(), column) == measured.end()) {
            raise(PyExc_ValueError,
                  "a sweep plot draws TickCount, food_start or a count "
                  "column, not " +
                      column);
        }
    }
    spec.lineForEachWorld = lineForEachWorld;
    std::string out;
    const run::Aggregator aggregator = aggregated(summary, std::move(spec), out);
    // Low and high are missing for a point of a single run, and become None.
    auto optional = [](const std::optional<double>& v) {
        return v ? py::object(py::float_(*v)) : py::object(py::none());
    };
    py::list panels;
    // One panel for each column of `y`, each with its lines, turned into nested lists and tuples.
    for (const std::vector<run::SweepPlotLine>& lines : aggregator.panels()) {
        py::list panel;
        for (const run::SweepPlotLine& line : lines) {
            py::list points;
            for (const run::SweepPlotPoint& p : line.points) {
                points.append(py::make_tuple(p.x, p.mean, optional(p.low), optional(p.high),
                                             py::cast(p.seeds)));
            }
            panel.append(py::make_tuple(line.name, points));
        }
        panels.append(panel);
    }
    return py::make_tuple(panels, aggregator.fewestRuns(), aggregator.mostRuns());
}

py::object sweepText(py::handle worlds, py::handle axes, py::handle program, py::handle settings,
                     py::handle seed, py::handle seeds, py::handle ticks, py::handle until,
                     py::handle events, py::handle at, py::handle stopped, py::handle jobs,
                     py::handle every, py::handle regions, py::handle patches,
                     py::handle checkpoints) {
    // Parsed first, so a wrong `jobs` raises before any file is read.
    const unsigned threads = jobsOf(jobs);
    const std::unique_ptr<PySweepPlan> plan =
        planOf(worlds, axes, program, settings, seed, seeds, ticks, until, events, at, stopped,
               every, regions, patches, py::bool_(false), checkpoints);
    std::vector<std::string> rows = rowsOf(*plan, py::none(), threads);
    std::string text = rowsHeader(plan->request.plan);
    // The full length is summed first, so that the text is allocated once and not grown again and
    // again over many rows.
    size_t size = text.size();
    for (const std::string& r : rows)
        size += r.size();
    text.reserve(size);
    for (std::string& r : rows) {
        text += r;
        // Swapping with an empty string frees the row's memory at once; clear() would keep it
        // until the whole vector goes.
        std::string().swap(r);
    }
    return py::str(text);
}

}  // namespace
}  // namespace sotrilka::python

PYBIND11_MODULE(_sotrilka, m) {
    using namespace sotrilka;
    using namespace sotrilka::python;
    // Each docstring's first line is its signature, in Python's terms.
    py::options options;
    options.disable_function_signatures();
    m.doc() =
        "The simulation's run layer: runs started, stepped and steered from Python, and "
        "sweeps run on threads. Use the package `sotrilka`, which adds the tables and the "
        "raster's view.";
    m.attr("__version__") = std::string(Version);
    m.attr("build") = std::string(FullVersion);

    // The shared_ptr holder is needed because rasterArray casts a shared_ptr to Python as an
    // array's base: the array and PyRun's weak pointer must count on the same owner.
    py::class_<RasterEpoch, std::shared_ptr<RasterEpoch>>(m, "_RasterEpoch")
        .def_property_readonly(
            "valid", [](const RasterEpoch& e) { return e.valid; },
            "Whether the views of this raster still show the run's raster.");

    py::class_<RunOutcome>(m, "RunOutcome", "How a call of Run.run ended.")
        .def_readonly("ticks_run", &RunOutcome::ticksRun, "The ticks this call ran.")
        .def_readonly("tick", &RunOutcome::tick, "The run's tick when the call ended.")
        .def_readonly("stopped_by", &RunOutcome::stoppedBy,
                      "The `until` condition that ended the call, as written, or 'ticks' when "
                      "it ran all its ticks.")
        .def_readonly("events", &RunOutcome::events,
                      "Each event's name and the first tick at which its condition held "
                      "during the call (the tick the call began at included), or None.")
        .def(
            "__repr__",
            [](const RunOutcome& o) {
                return "RunOutcome(ticks_run=" + std::to_string(o.ticksRun) +
                       ", tick=" + std::to_string(o.tick) +
                       ", stopped_by=" + std::string(py::repr(py::str(o.stoppedBy))) +
                       ", events=" + std::string(py::repr(o.events)) + ")";
            },
            "__repr__() -> str");

    py::class_<PyRun>(m, "Run", R"(A run of the simulation, as the batch runner makes it.

Run(world, *, program="full", seed=0, settings=None, stopped=False, **settings)

world     a BMP or PNG picture file (str or os.PathLike); one that does not load raises
          OSError with the batch runner's message.
program   "full" (ants, guards and predators) or "lite" (ants only, the --lite run).
seed      the random source's start, 0..4294967295 (0 is the window's own run).
settings  the settings panel's values as a dict, and/or as keyword arguments
          (AntCount=50): applied as --set is, in the order given, then one reset.
          An unknown name or a value out of range raises ValueError naming the range.
stopped   do not press "Spusť" at the start (--stopped).
regions   parts of the world to measure (--region): {NAME: (X, Y, W, H)} or
          ["NAME=X,Y,W,H", ...]; their columns food@NAME and ants@NAME are in counts and
          can be named in conditions.
patches   measure each food patch (--patches): food@patchK, ants@patchK,
          patches_touched and patches_empty in counts and conditions.

The run starts as the batch runner's does; step() and run() then tick it, and the
controls (set, reset, ok, start, stop, load, paint) act between two ticks, as --at does
after the tick the run stands at. A run is used by one thread at a time: a call from a
second thread while the first one steps raises RuntimeError.)")
        .def(py::init([](py::handle world, const std::string& program, py::handle seed,
                         py::handle settings, bool stopped, py::handle regions, py::handle patches,
                         const py::kwargs& keywords) {
                 // Each argument is converted and checked before the PyRun is made, so a wrong one
                 // raises before the world file is read.
                 const std::string file = pathBytes(world);
                 const TProgram p = programOf(program);
                 const auto s = static_cast<uint32_t>(wholeNumber(seed, "seed", 0, UINT32_MAX));
                 return std::make_unique<PyRun>(file, p, s, settingsOf(settings, keywords), stopped,
                                                areasOf(regions, patches));
             }),
             py::arg("world"), py::kw_only(), py::arg("program") = "full", py::arg("seed") = 0,
             py::arg("settings") = py::none(), py::arg("stopped") = false,
             py::arg("regions") = py::none(), py::arg("patches") = false,
             "__init__(world, *, program='full', seed=0, settings=None, stopped=False, "
             "regions=None, patches=False, **settings)\n\nStarts the run: see "
             "help(sotrilka.Run).")
        .def(
            "step",
            [](PyRun& r, py::handle n) {
                // Converted before the lock is taken, as __index__ may run the caller's code.
                const uint64_t ticks = wholeNumber(n, "n", 0, UINT64_MAX);
                const Busy busy(r);
                // No watch is attached, so no conditions are looked at, and the number of ticks
                // run is dropped.
                advance(r, ticks);
            },
            py::arg("n") = 1, R"(step(n=1)

Runs n ticks, each with what watches it. Ctrl-C stops it between two ticks (it is looked
at every few hundredths of a second). n may be any integer type (numpy's too); ticks past
the last a run counts (2**64 - 1) raise ValueError.)")
        .def("run", &runFor, py::arg("ticks"), py::kw_only(), py::arg("until") = py::none(),
             py::arg("events") = py::none(),
             R"(run(ticks, *, until=None, events=None) -> RunOutcome

Runs at most `ticks` more ticks, as the batch runner's --ticks, --until and --event do.

until   a condition, or a list of them, as --until takes them: "COLUMN OP NUMBER" or
        "COLUMN OP P%COLUMN_start" (OP one of < <= == >= >; the columns are
        sotrilka.CONDITION_COLUMNS, `tick` counting the run's ticks from its start and
        COLUMN_start the value when the first tick began). The first that holds, when the
        call begins or after a tick, ends the call.
events  {NAME: CONDITION} or ["NAME=CONDITION", ...] as --event takes them: the outcome
        gives the first tick at which each held during the call, or None.

The conditions read the counts, as the `counts` property does when they name a count.)")
        .def("set", &setSetting, py::arg("name"), py::arg("value"), R"(set(name, value)

Moves a setting's scroll bar, no reset (--at T:NAME=VALUE). ValueError names the range.)")
        .def(
            "reset", [](PyRun& r) { perform(r, run::ControlKind::Reset); }, R"(reset()

The "Reset" command: the world starts over (--at T:reset).)")
        .def(
            "ok", [](PyRun& r) { perform(r, run::ControlKind::Ok); }, R"(ok()

The settings panel's OK: a reset (--at T:ok).)")
        .def(
            "start", [](PyRun& r) { perform(r, run::ControlKind::Start); }, R"(start()

"Spusť": the ticks move the agents again (--at T:start).)")
        .def(
            "stop", [](PyRun& r) { perform(r, run::ControlKind::Stop); }, R"(stop()

"Zastav": the ticks go on, the agents stand still (--at T:stop).)")
        .def("load", &loadPicture, py::arg("path"), R"(load(path)

Loads a BMP or PNG picture as the dialog does: the picture, then a reset
(--at T:load=FILE). A picture that does not load raises OSError and leaves the run as it
was. Views of the raster (`raster`) taken before go on showing it when the picture has
the same size, and raise StaleRasterError when used after a picture of another size.)")
        .def("paint", &paint, py::arg("material"), py::arg("x"), py::arg("y"), py::arg("width"),
             py::arg("height"), R"(paint(material, x, y, width, height)

Paints a rectangle of "food", "obstacle" (grey #808080) or "free" ground, no reset
(--at T:paint=MATERIAL@X,Y,W,H): x and y from 0, width and height from 1; the part outside
the world is left alone.)")
        .def_property_readonly(
            "tick",
            [](PyRun& r) {
                // Needed even for a single number: another thread may be stepping the run with the
                // interpreter's lock released, and would change the counter during the read.
                const Busy busy(r);
                return r.run.tick();
            },
            "The ticks run since the start.")
        .def_property_readonly(
            "running",
            [](PyRun& r) {
                const Busy busy(r);
                return r.run.sim().Params.Running;
            },
            "Whether the agents move (after start(), not after stop()).")
        .def_property_readonly(
            "program", [](PyRun& r) { return std::string(run::programName(r.run.spec().program)); },
            "'full' or 'lite'.")
        .def_property_readonly(
            "seed", [](PyRun& r) { return r.run.spec().seed; }, "The seed the run started at.")
        .def_property_readonly(
            "world", [](PyRun& r) { return pathText(r.world); },
            "The world's file as given to the constructor.")
        .def_property_readonly(
            "width",
            [](PyRun& r) {
                const Busy busy(r);
                return r.run.sim().World.Width;
            },
            "The raster's width in pixels.")
        .def_property_readonly(
            "height",
            [](PyRun& r) {
                const Busy busy(r);
                return r.run.sim().World.Height;
            },
            "The raster's height in pixels.")
        .def_property_readonly("settings", &settingsDict,
                               "The settings' values as the scroll bars stand, in the "
                               "settings table's order.")
        .def_property_readonly("counts", &countsOf,
                               R"(The statistics columns of the state as it stands, as a dict.

The columns of --stats: tick, TickCount, the ants by state, food, trail, guards,
responding, predators and the running totals. The first read makes the run follow the
raster's writes from then on, which costs some time a tick (about a quarter of a plain
tick on the default world).)")
        .def_property_readonly("food_start", &foodStart,
                               "Food pixels when the first tick began (before it: the food now).")
        .def("trace_line", &traceLine, R"(trace_line() -> str

The --trace line of the state as it stands: "<tick> <TickCount> <rasterhash> <statehash>".)")
        .def(
            "state_text",
            [](PyRun& r) {
                const Busy busy(r);
                return observe::stateText(r.run.sim());
            },
            R"(state_text() -> str

The --state text: the parameters that move during a run and every agent record.)")
        .def("_raster_array", &rasterArray, R"(_raster_array() -> numpy.ndarray

The raster's view as a plain array: use `raster`.)")
        .def("rgb", &rgbOf, R"(rgb() -> numpy.ndarray

A copy of the raster as an (height, width, 3) uint8 array of red, green and blue.)")
        .def("save", &savePicture, py::arg("path"), R"(save(path)

By the name's ending: .bmp or .png writes the world as a 24-bit BMP or an 8-bit RGB PNG,
every pixel exact; .run writes the whole run as a checkpoint, as the batch runner's
--at T:save=FILE does (sotrilka.open_checkpoint goes on from it). Any other name raises
ValueError. The file is written whole or not at all, with the interpreter's lock released;
one that cannot be written (a FIFO that no process reads among them) raises OSError.)")
        .def("command", &commandOf, py::arg("out") = py::none(), R"(command(out=None) -> str

The sotrilka_batch command line that repeats this run up to its tick: the world, program,
seed, settings, every control since the start as --at, and --ticks; with `out`, also
--out OUT for the final picture. For a run opened from a checkpoint, the command goes on
from it (--from FILE) with the controls given since it was opened.)")
        .def("_repr_png_", &pngOf, "_repr_png_() -> bytes\n\nThe world as PNG, for notebooks.")
        .def("__repr__", &reprOf, "__repr__() -> str");

    m.def(
        "_open_checkpoint",
        [](py::handle path) {
            // The tag picks the constructor that resumes; Python takes over the object and sees an
            // ordinary Run.
            return std::make_unique<PyRun>(PyRun::FromCheckpoint{}, pathBytes(path));
        },
        py::arg("path"));
    m.def("_sweep", &sweepText, py::arg("worlds"), py::arg("sweep"), py::kw_only(),
          py::arg("program"), py::arg("settings"), py::arg("seed"), py::arg("seeds"),
          py::arg("ticks"), py::arg("until"), py::arg("events"), py::arg("at"), py::arg("stopped"),
          py::arg("jobs"), py::arg("every"), py::arg("regions") = py::none(),
          py::arg("patches") = false, py::arg("checkpoints") = py::none(),
          "_sweep(worlds, sweep, *, program, settings, seed, seeds, ticks, until, events, at, "
          "stopped, jobs, every, regions=None, patches=False, checkpoints=None) -> str\n\n"
          "The text of the batch "
          "runner's --summary (every=0) "
          "or --series (a row every `every` ticks) of a sweep: use sotrilka.sweep and "
          "sotrilka.series.");

    m.def("_aggregate", &aggregateText, py::arg("summary"), py::kw_only(), py::arg("by"),
          py::arg("events"),
          "_aggregate(summary, *, by, events) -> str\n\nThe --aggregate text of a "
          "summary's text: use sotrilka.aggregate.");

    m.def("_sweep_plot_points", &sweepPlotPoints, py::arg("summary"), py::kw_only(), py::arg("by"),
          py::arg("y"), py::arg("line_for_each_world"),
          "_sweep_plot_points(summary, *, by, y, line_for_each_world) -> (list, int, int)\n\n"
          "The points --sweep-plot draws of a summary's text, and the fewest and most runs of a "
          "combination: use sotrilka.sweep_plot.");
    m.def(
        "_sweep_plot_text",
        [](py::handle y, uint64_t ticks, py::handle worlds, bool lite, uint64_t fewest,
           uint64_t most, bool checkpoints) {
            // Works from its arguments alone and reads no summary: fewest and most are the last
            // two values _sweep_plot_points returned.
            return py::make_tuple(
                run::sweepPlotTitle(texts(y, "y"), ticks, texts(worlds, "worlds"), lite),
                run::sweepPlotDetail(
                    fewest, most,
                    checkpoints ? run::Replicates::Checkpoints : run::Replicates::Seeds));
        },
        py::arg("y"), py::kw_only(), py::arg("ticks"), py::arg("worlds"), py::arg("lite"),
        py::arg("fewest"), py::arg("most"), py::arg("checkpoints"),
        "_sweep_plot_text(y, *, ticks, worlds, lite, fewest, most, checkpoints) -> (str, str)"
        "\n\nThe title and the line under it of --sweep-plot, for combinations of fewest to "
        "most runs of seeds or of checkpoints: use sotrilka.sweep_plot.");
    m.attr("_measured_columns") = run::measuredColumns();

    // The sweep engine for an executor of its own (a cluster's futures): a plan, then the
    // rows of any runs of it, each call on threads of this process. The rows of every run
    // of a plan, in run order, after its header, are the text _sweep returns: so a plan's
    // runs can be split into batches, each run by _sweep_rows(plan, batch) wherever the
    // plan was unpickled, and the batches' rows put back in run order.
    py::class_<PySweepPlan>(m, "_SweepPlan", "A sweep's plan: see _sweep_plan.")
        .def_readonly("runs", &PySweepPlan::runs, "The number of runs, numbered from 0.")
        .def_property_readonly(
            "header", [](const PySweepPlan& p) { return rowsHeader(p.request.plan); },
            "The header line of its rows, with its newline.")
        .def(py::pickle([](const PySweepPlan& p) { return p.arguments; },
                        [](const py::dict& a) { return makePlan(a); }));
    m.def("_sweep_plan", &planOf, py::arg("worlds"), py::arg("sweep") = py::none(), py::kw_only(),
          py::arg("program") = "full", py::arg("settings") = py::none(), py::arg("seed") = 0,
          py::arg("seeds") = 1, py::arg("ticks") = 1000, py::arg("until") = py::none(),
          py::arg("events") = py::none(), py::arg("at") = py::none(), py::arg("stopped") = false,
          py::arg("every") = 0, py::arg("regions") = py::none(), py::arg("patches") = false,
          py::arg("carry") = false, py::arg("checkpoints") = py::none(),
          "_sweep_plan(worlds, sweep=None, *, program='full', settings=None, seed=0, seeds=1, "
          "ticks=1000, until=None, events=None, at=None, stopped=False, every=0, regions=None, "
          "patches=False, carry=False, checkpoints=None) -> _SweepPlan"
          "\n\nThe plan of sotrilka.sweep (every=0) or sotrilka.series with these arguments, "
          "its worlds and pictures read; refused as they refuse it. With carry=True the plan "
          "keeps the bytes of every picture file it read and is pickled with them, so that "
          "where it is unpickled no file is read.");
    m.def(
        "_sweep_rows",
        [](const PySweepPlan& plan, py::handle runs, py::handle jobs) {
            // Both halves of the work are plain functions: jobsOf turns None into 0, and rowsOf
            // checks the run numbers against the plan.
            return rowsOf(plan, runs, jobsOf(jobs));
        },
        py::arg("plan"), py::arg("runs") = py::none(), py::kw_only(), py::arg("jobs") = py::none(),
        "_sweep_rows(plan, runs=None, *, jobs=None) -> list[str]\n\nThe rows of the runs "
        "numbered in `runs` (None: every run), one str a run (its summary row, or its series "
        "rows), in the order listed, run on `jobs` threads. Ctrl-C ends the runs under way "
        "between two ticks.");

    // The settings table for the Python package, one (name, least, most, default) for each
    // setting, in the table's order.
    py::list settings;
    for (const TSetting& s : Settings)
        settings.append(py::make_tuple(std::string(s.Name), s.Min, s.Max, s.Default));
    m.attr("_settings") = settings;
    m.attr("_condition_columns") = run::conditionColumns();
    // Must keep the order in which countsOf fills its dict: tick and TickCount first, then the
    // count columns. The columns of regions and patches are left out, as they differ from run to
    // run.
    std::vector<std::string> stats{"tick", "TickCount"};
    for (const std::string_view c : observe::CountColumns)
        stats.emplace_back(c);
    m.attr("_stats_columns") = stats;
    // Named as the package shows them.
    for (const char* name : {"Run", "RunOutcome"})
        m.attr(name).attr("__module__") = "sotrilka";
}
