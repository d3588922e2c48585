// The Python module's native part: the command line's render and check
// runs, over files or over arrays Python holds, with Python's errors,
// interrupts and progress.
// Python's headers first: Qt's keyword macros (slots) would change them.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include "ColumnsOption.h"
#include "DrawingSettings.h"
#include "FileCheck.h"
#include "HeadlessQt.h"
#include "HeldArrays.h"
#include "NamedFiles.h"
#include "OptionTable.h"
#include "PythonRaised.h"
#include "RenderOutcome.h"
#include "RenderRun.h"
#include "UsageError.h"
#include "VelliskError.h"

#include <QGuiApplication>
#include <QBuffer>
#include <QImage>
#include <QTextStream>

#include <cstring>

namespace py = pybind11;

namespace {

// Lives as long as the interpreter: never released at exit, after it.
PyObject *errorType = nullptr;

// The options as the settings take them, (name, value) pairs in the order
// given, and the names of the files (or of arrays held).
DrawingSettings::Options optionsOf(const std::vector<std::pair<std::string, std::string>> &pairs)
{
    DrawingSettings::Options options;
    for (const auto &[name, value] : pairs)
        options.append({QString::fromStdString(name), QString::fromStdString(value)});
    return options;
}

QStringList namesOf(const std::vector<std::string> &names)
{
    QStringList list;
    for (const std::string &n : names)
        list.append(QString::fromStdString(n));
    return list;
}

[[noreturn]] void raiseUsage(const QString &message)
{
    throw py::value_error(VelliskError::reportText(message).toStdString());
}

// Runs `run` with the command line's errors as Python's: a mistake in the
// options is a ValueError, any other error vellisk.Error.
// What the run told before it failed goes to Python's standard error, as
// the command line's goes to its own.
template <typename Run>
auto guarded(Run run, const QString *told = nullptr)
{
    const auto tell = [&] {
        if (told && !told->isEmpty()) {
            const py::object stderr_ = py::module_::import("sys").attr("stderr");
            stderr_.attr("write")(told->toStdString());
        }
    };
    try {
        return run();
    } catch (const PythonRaised &) {
        throw py::error_already_set();
    } catch (const UsageError &e) {
        tell();
        raiseUsage(e.message());
    } catch (const py::error_already_set &) {
        throw;
    } catch (const py::builtin_exception &) {
        throw;
    } catch (const std::invalid_argument &e) {
        throw py::value_error(e.what());
    } catch (const std::exception &e) {
        tell();
        PyErr_SetString(errorType, VelliskError::reportText(VelliskError::messageOf(e)).toUtf8().constData());
        throw py::error_already_set();
    }
}

// The fonts of the picture's texts need a Qt application, as the command
// line's render mode makes one: without a display, never a window. One made
// by someone else (a notebook's Qt figures) serves as well.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    HeadlessQt::prepare();
    static int argc = 1;
    static char name[] = "vellisk";
    static char *argv[] = {name, nullptr};
    // Lives as long as the interpreter.
    new QGuiApplication(argc, argv);
}

RenderOutcome render(const std::vector<std::pair<std::string, std::string>> &options,
                     const std::vector<std::string> &names, const py::dict &arrays, const py::object &progress,
                     bool wantPicture)
{
    ensureApplication();
    QString messages;
    return guarded([&] {
        const QStringList files = namesOf(names);
        const HeldArrays held(arrays);
        // Checked as the command line's are, with the arrays' names among
        // the files.
        const DrawingSettings settings = DrawingSettings::fromOptions(optionsOf(options), files);
        QTextStream err(&messages);
        RenderRun::Hooks hooks;
        hooks.callerHandlesSignals = true;
        // The drawing runs without Python's lock, so that Python's other
        // threads (a notebook's) go on; it takes it to ask Python.
        hooks.progress = [&](std::int64_t done, std::int64_t total) {
            const py::gil_scoped_acquire python;
            if (PyErr_CheckSignals() != 0)
                throw PythonRaised();
            if (!progress.is_none()) {
                try {
                    progress(done, total);
                } catch (py::error_already_set &e) {
                    e.restore();
                    throw PythonRaised();
                }
            }
        };
        RenderOutcome outcome;
        QImage image;
        if (wantPicture)
            hooks.picture = [&](const QImage &p) { image = p.convertToFormat(QImage::Format_RGB888); };
        {
            const py::gil_scoped_release others;
            outcome.status = RenderRun::run(settings, files, err, hooks);
        }
        err.flush();
        outcome.messages = messages.toStdString();
        if (wantPicture) {
            py::array_t<std::uint8_t> pixels({py::ssize_t(image.height()), py::ssize_t(image.width()), py::ssize_t(3)});
            auto out = pixels.mutable_unchecked<3>();
            for (int y = 0; y < image.height(); ++y)
                std::memcpy(out.mutable_data(y, 0, 0), image.constScanLine(y), std::size_t(image.width()) * 3);
            outcome.picture = std::move(pixels);
        }
        return outcome;
    }, &messages);
}

py::dict check(const std::string &file, const std::vector<std::pair<std::string, std::string>> &options,
               bool withPoints)
{
    ensureApplication();
    return guarded([&] {
        const QString name = QString::fromStdString(file);
        // The check mode takes its own options alone, as its command line does.
        for (const auto &[option, value] : options) {
            const OptionRow *const row = OptionTable::find(QString::fromStdString(option));
            if (!row || !(row->modes & OptionRow::Check))
                throw UsageError(QStringLiteral("Unknown option '%1'").arg(QString::fromStdString(option)));
        }
        const DrawingSettings settings = DrawingSettings::fromOptions(optionsOf(options), {name});
        ColumnsOption::apply(settings, {name});
        if (!NamedFiles::takesName(name))
            throw VelliskError(NamedFiles::notADataFile(name));
        QString text;
        QTextStream out(&text);
        const FileCheck::Result result =
            FileCheck::report(out, name, withPoints, settings.isOn(QStringLiteral("unwrap")));
        out.flush();
        py::dict d;
        d["file"] = file;
        d["text"] = text.toStdString();
        d["points_used"] = result.pointsUsed;
        d["complete_last"] = result.completeLast;
        d["last_y_zero"] = result.lastYZero;
        d["one_by_one_only"] = result.oneByOneOnly;
        d["stop_reason"] = result.stopReason.toStdString();
        d["row_note"] = result.rowNote.toStdString();
        d["usable"] = result.yieldsPoint();
        return d;
    });
}

// A picture's pixels as a PNG file's bytes.
py::bytes png(const py::array_t<std::uint8_t, py::array::c_style | py::array::forcecast> &pixels)
{
    if (pixels.ndim() != 3 || pixels.shape(2) != 3)
        throw py::value_error("a picture is height x width x 3");
    const QImage image(pixels.data(), int(pixels.shape(1)), int(pixels.shape(0)), int(pixels.strides(0)),
                       QImage::Format_RGB888);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return py::bytes(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

PYBIND11_MODULE(_vellisk, m)
{
    m.doc() = "The drawing of the vellisk command line, without a window.";
    errorType = PyErr_NewException("vellisk.Error", PyExc_Exception, nullptr);
    m.attr("Error") = py::handle(errorType);
    py::class_<RenderOutcome>(m, "RenderOutcome")
        .def_readonly("picture", &RenderOutcome::picture)
        .def_readonly("status", &RenderOutcome::status)
        .def_readonly("messages", &RenderOutcome::messages);
    m.def("render", &render, py::arg("options"), py::arg("names"), py::arg("arrays"), py::arg("progress"),
          py::arg("want_picture"),
          "Runs `vellisk --render` with these (name, value) options on the files named; arrays: name -> float32 "
          "(particles, steps, 3) standing for a file.");
    m.def("png", &png, py::arg("pixels"), "A picture's pixels as PNG bytes.");
    m.def("check", &check, py::arg("file"), py::arg("options"), py::arg("points"),
          "What `vellisk --check` tells of one file.");
}
