"""The Python module against the command line: the same pixels for the same
points and options, the same messages for the same mistakes, Python's
errors and interrupts, and arrays read in place."""

import os
import signal
import subprocess
import sys
import threading

import numpy as np
import pandas as pd
import pytest
from PIL import Image

import vellisk

PROGRAM = os.environ["VELLISK_BINARY"]


def points(particles=6, steps=120, seed=1):
    """Points in the default ranges, with a gap in one particle."""
    rng = np.random.default_rng(seed)
    a = (0.25 + rng.random((particles, steps, 3)) * 1.0).astype(np.float32)
    a[1, 30:45] = np.nan
    return a


def table_of(trajectories):
    """The long table of trajectories (each (steps, 3)), the gaps left out,
    as pandas writes it for the program."""
    rows = []
    for p, t in enumerate(trajectories):
        for k, xyz in enumerate(t):
            if not np.isnan(xyz[0]):
                rows.append((p, k, *xyz))
    return pd.DataFrame(rows, columns=["particle", "step", "x", "y", "z"]).astype({"x": np.float32, "y": np.float32,
                                                                                   "z": np.float32})


def table_file(folder, trajectories, name="points.csv"):
    """The table of the trajectories written where the program reads it."""
    path = folder / name
    table_of(trajectories).to_csv(path, index=False)
    return path


def arguments_of(options):
    out = []
    for key, value in options.items():
        name = "--" + key.replace("_", "-")
        if value is True:
            out.append(name)
        elif isinstance(value, tuple):
            out.append(f"{name}={'x'.join(map(str, value))}")
        else:
            out.append(f"{name}={value}")
    return out


def program_picture(tmp_path, files, options):
    out = tmp_path / "program.png"
    subprocess.run([PROGRAM, "--render", *arguments_of(options), "--picture", str(out), *map(str, files)],
                   check=True, capture_output=True)
    return np.asarray(Image.open(out).convert("RGB"))


def program_error(tmp_path, files, options):
    run = subprocess.run([PROGRAM, "--render", *arguments_of(options), "--picture", str(tmp_path / "p.png"),
                          *map(str, files)], capture_output=True, text=True)
    assert run.returncode == 2, run.stderr
    first = run.stderr.splitlines()[0]
    assert first.startswith("vellisk: ")
    return first[len("vellisk: "):]


OPTIONS = {
    "defaults": {},
    "trail": {"trail": 30},
    "fade and head": {"trail": 40, "fade": True, "head": True},
    "speed colours, fit": {"color_by": "speed", "colormap": "plasma", "fit": True},
    "plane xz": {"plane": "xz", "fit": True},
    "time label": {"time_label": "t = %.2f s", "dt": 0.01, "trail": 10},
    "size": {"size": (1000, 800), "inset": True},
    "picture size, inset frame": {"picture_size": (1280, 720), "inset": True, "inset_frame": True, "title": "T"},
    "scale, first step, stride": {"scale": 2, "first_step": 5, "step_stride": 3},
    "fewer steps, fading": {"steps": 60, "trail": 20, "fade": True},
    "every step": {"steps": "all", "color_by": "step"},
}


@pytest.mark.parametrize("options", OPTIONS.values(), ids=OPTIONS.keys())
def test_array_gives_the_programs_pixels(tmp_path, options):
    a = points()
    table = table_file(tmp_path, a)
    expected = program_picture(tmp_path, [table], options)
    got = vellisk.picture(a, **options)
    assert got.dtype == np.uint8 and got.shape == expected.shape
    assert np.array_equal(got, expected)


def test_every_data_kind_gives_the_same_pixels(tmp_path):
    a = points()
    ragged = [a[0, :120], a[2, :70], a[3, :95]]
    frame = table_of(a)
    table = tmp_path / "points.csv"
    frame.to_csv(table, index=False)
    ragged_table = table_file(tmp_path, ragged, "ragged.csv")
    options = {"trail": 25, "fade": True}
    assert np.array_equal(vellisk.picture(ragged, **options), program_picture(tmp_path, [ragged_table], options))
    expected = program_picture(tmp_path, [table], options)
    assert np.array_equal(vellisk.picture(frame, **options), expected)
    assert np.array_equal(vellisk.picture(str(table), **options), expected)
    assert np.array_equal(vellisk.picture(a.astype(np.float64), **options), expected)


def test_steps_after_the_last_point_are_no_steps_of_the_drawing(tmp_path):
    # A table ends with its last row: the steps an array holds after every
    # particle's last point would lengthen the drawing (its trail, its label).
    a = points(steps=100)
    padded = np.concatenate([a, np.full((a.shape[0], 50, 3), np.nan, dtype=np.float32)], axis=1)
    table = table_file(tmp_path, a)
    options = {"trail": 20, "time_label": "step %.0f"}
    assert np.array_equal(vellisk.picture(padded, **options), program_picture(tmp_path, [table], options))


def test_files_read_by_a_reader_process_give_the_programs_pixels(tmp_path):
    # H5MD files are read by a process of the tree the module belongs to.
    h5py = pytest.importorskip("h5py")
    a = points(particles=4, steps=30)
    a[np.isnan(a)] = 0.5
    path = tmp_path / "points.h5md"
    with h5py.File(path, "w") as f:
        f.create_group("h5md").attrs["version"] = np.array([1, 1])
        position = f.create_group("particles/all/position")
        position.create_dataset("value", data=a.transpose(1, 0, 2))
        position.create_dataset("step", data=np.arange(30, dtype="i8"))
        position.create_dataset("time", data=np.arange(30) * 0.1)
    options = {"trail": 10}
    assert np.array_equal(vellisk.picture(path, **options), program_picture(tmp_path, [path], options))
    assert np.array_equal(vellisk.picture(path, **options), vellisk.picture(a, **options))


def test_a_tables_columns_are_found_and_named_as_a_files():
    a = points()
    frame = table_of(a).rename(columns={"particle": "track_id", "step": "frame", "x": "pos_x"})
    assert np.array_equal(vellisk.picture(frame), vellisk.picture(a))
    renamed = frame.rename(columns={"pos_x": "east"})
    assert np.array_equal(vellisk.picture(renamed, columns="x=east"), vellisk.picture(a))


def test_two_columns_are_points_in_the_plane():
    a = points()
    flat = a.copy()
    flat[:, :, 2] = 0
    assert np.array_equal(vellisk.picture(a[:, :, :2], color_by="z", fit=True),
                          vellisk.picture(flat, color_by="z", fit=True))


BAD_OPTIONS = {
    "below least": {"trail": -1},
    "needs another": {"colormap": "viridis"},
    "plane": {"plane": "xw"},
    "conflict": {"fit": True, "x_start": 0.1},
    "equal range": {"y_start": 1, "y_end": 1},
    "size": {"size": "big"},
    "quantity not carried": {"color_by": "charge"},
    "periodic box": {"box": True},
}


@pytest.mark.parametrize("options", BAD_OPTIONS.values(), ids=BAD_OPTIONS.keys())
def test_bad_options_raise_the_programs_message(tmp_path, options):
    a = points()
    table = table_file(tmp_path, a)
    message = program_error(tmp_path, [table], options)
    with pytest.raises(ValueError) as raised:
        vellisk.picture(a, **options)
    assert str(raised.value) == message


def test_names_and_flags_are_checked_by_the_settings():
    # The command line's parser finds these before the settings see them;
    # keyword options go to the settings directly, which word them so.
    with pytest.raises(ValueError, match=r"^Unknown option 'trial'$"):
        vellisk.picture(points(), trial=3)
    with pytest.raises(ValueError, match=r"^--fit: 'yes' is not true or false\.$"):
        vellisk.picture(points(), fit="yes")
    with pytest.raises(ValueError, match=r"^Unknown option 'trail'$"):
        vellisk.check(__file__, trail=3)


def test_options_the_functions_give_are_not_taken():
    with pytest.raises(ValueError, match="video"):
        vellisk.picture(points(), video="x.mp4")


def test_bad_files_raise_vellisk_error(tmp_path, capsys):
    with pytest.raises(vellisk.Error, match="No data files to render"):
        vellisk.picture(str(tmp_path / "missing.csv"))
    assert "missing.csv: left out, not an existing file" in capsys.readouterr().err
    broken = tmp_path / "broken.csv"
    broken.write_text("a,b\n1,2\n")
    with pytest.raises(vellisk.Error):
        vellisk.picture(str(broken))
    with pytest.raises(vellisk.Error, match="not a data file"):
        vellisk.check(str(tmp_path / "notes.doc"))


def test_check_tells_what_the_command_line_does(tmp_path):
    table = table_file(tmp_path, points())
    told = subprocess.run([PROGRAM, "--check", str(table)], capture_output=True, text=True, check=True).stdout
    result = vellisk.check(table)
    assert result["text"] == told
    assert result["usable"] and result["stop_reason"] == "end of data"


def test_save_writes_the_programs_files(tmp_path):
    a = points()
    table = table_file(tmp_path, a)
    for name in ["fig.png", "fig.svg"]:
        subprocess.run([PROGRAM, "--render", "--trail=20", "--picture", str(tmp_path / ("cli-" + name)), str(table)],
                       check=True)
        vellisk.save(table, tmp_path / name, trail=20)
        assert (tmp_path / name).read_bytes() == (tmp_path / ("cli-" + name)).read_bytes()


def frames_of(path):
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                            "stream=nb_read_frames", "-of", "csv=p=0", str(path)], capture_output=True, text=True,
                           check=True)
    return int(probe.stdout.strip())


def test_film_has_every_frame_and_reports_progress(tmp_path):
    a = points(steps=60)
    table = table_file(tmp_path, a)
    subprocess.run([PROGRAM, "--render", "--trail=20", "--video", str(tmp_path / "cli.mp4"), "--fps=10",
                    str(table)], check=True)
    seen = []
    film = vellisk.film(a, tmp_path / "film.mp4", trail=20, fps=10, progress=lambda done, total: seen.append(
        (done, total)))
    assert frames_of(tmp_path / "film.mp4") == frames_of(tmp_path / "cli.mp4")
    assert seen and seen[-1][1] >= frames_of(tmp_path / "film.mp4") - 10
    html = film._repr_html_()
    assert html.startswith("<video") and "film.mp4" in html and "base64" not in html

    import io
    import tqdm
    bar = tqdm.tqdm(file=io.StringIO())
    vellisk.film(a, tmp_path / "film.gif", progress=bar)
    assert bar.total and bar.n == bar.total
    assert f"{bar.total}/{bar.total}" in bar.fp.getvalue()


def interrupt_in_callback(pid):
    """A SIGINT that a progress callback sends, at its 20th call."""
    def interrupt(done, total):
        if done == 20:
            os.kill(pid, signal.SIGINT)
    return {"progress": interrupt}


def interrupt_from_a_thread(pid):
    """A SIGINT while the drawing runs without any Python code (a film of
    several seconds, not waited for)."""
    threading.Timer(0.5, os.kill, (pid, signal.SIGINT)).start()
    return {}


@pytest.mark.parametrize("interrupt", [interrupt_in_callback, interrupt_from_a_thread],
                         ids=["in the progress callback", "with no Python running"])
def test_interrupting_leaves_no_film(tmp_path, interrupt):
    a = points(particles=200, steps=800)
    target = tmp_path / "film.mp4"
    with pytest.raises(KeyboardInterrupt):
        vellisk.film(a, target, trail=30, fade=True, **interrupt(os.getpid()))
    assert os.listdir(tmp_path) == []
    # The run after it draws as any.
    assert vellisk.picture(a[:5, :50]).shape == (683, 810, 3)


def test_an_error_in_the_progress_callback_stops_the_run(tmp_path):
    def fail(done, total):
        raise RuntimeError("stop here")

    with pytest.raises(RuntimeError, match="stop here"):
        vellisk.film(points(), tmp_path / "film.webm", progress=fail)
    assert os.listdir(tmp_path) == []


def peak_memory_growth(make):
    """The peak resident memory a picture of the array `make` builds adds,
    in MB, measured in a fresh interpreter."""
    # VmHWM, the process's own peak (getrusage's would start at the peak
    # of the process that started it).
    code = f"""
import numpy as np, vellisk
def peak():
    with open("/proc/self/status") as status:
        return next(int(line.split()[1]) for line in status if line.startswith("VmHWM:"))
# What any first picture needs (fonts, threads) is not the points'.
vellisk.picture(np.zeros((1, 2, 3), dtype=np.float32))
a = {make}
before = peak()
vellisk.picture(a)
print((peak() - before) / 1024)
"""
    run = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, check=True)
    return float(run.stdout)


def test_float32_arrays_are_read_in_place():
    # 115 MB of points: a copy of them would show in the peak memory, as the
    # float32 copy of float64 points does.
    shape = "(12000, 800, 3)"
    in_place = peak_memory_growth(f"np.full({shape}, 0.5, dtype=np.float32)")
    strided = peak_memory_growth("np.full((800, 12000, 3), 0.5, dtype=np.float32).transpose(1, 0, 2)")
    copied = peak_memory_growth(f"np.full({shape}, 0.5, dtype=np.float64)")
    assert in_place < 40 and strided < 40, (in_place, strided)
    assert copied > 100, copied


def test_show_displays_the_picture():
    a = points()
    shown = vellisk.show(a, trail=10)
    png = shown._repr_png_()
    assert png.startswith(b"\x89PNG")
    from io import BytesIO
    assert np.array_equal(np.asarray(Image.open(BytesIO(png)).convert("RGB")), vellisk.picture(a, trail=10))


def test_snapshots_of_arrays_and_tables_go_into_the_folder(tmp_path):
    a = points(steps=40)
    vellisk.snapshots(a, tmp_path / "array", every=20)
    assert sorted(os.listdir(tmp_path / "array")) == ["001.jpg", "002.jpg"]
    vellisk.snapshots(table_of(a), tmp_path / "table", every=20)
    assert sorted(os.listdir(tmp_path / "table")) == ["001.jpg", "002.jpg"]
    vellisk.snapshots(a[:2], tmp_path / "one by one", every=20, one_by_one=True)
    assert sorted(os.listdir(tmp_path / "one by one")) == ["array-0-001.jpg", "array-0-002.jpg", "array-1-001.jpg",
                                                            "array-1-002.jpg"]


def test_a_notebook_shows_the_picture_and_the_film(tmp_path):
    nbformat = pytest.importorskip("nbformat")
    pytest.importorskip("nbconvert")
    np.save(tmp_path / "points.npy", points(steps=40))
    cells = ["import numpy as np, vellisk\na = np.load('points.npy')",
             "vellisk.show(a, trail=10)",
             "vellisk.film(a, 'film.mp4', trail=10)"]
    notebook = nbformat.v4.new_notebook(cells=[nbformat.v4.new_code_cell(c) for c in cells])
    nbformat.write(notebook, tmp_path / "cells.ipynb")
    subprocess.run([sys.executable, "-m", "nbconvert", "--to", "notebook", "--execute", "--inplace",
                    str(tmp_path / "cells.ipynb")], check=True, capture_output=True, cwd=tmp_path)
    done = nbformat.read(tmp_path / "cells.ipynb", as_version=4)
    picture, film = (cell.outputs[0]["data"] for cell in done.cells[1:])
    assert "image/png" in picture
    assert film["text/html"] == '<video src="film.mp4" controls loop></video>'
    assert (tmp_path / "film.mp4").stat().st_size > 1000
