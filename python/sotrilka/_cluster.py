# SPDX-License-Identifier: GPL-3.0-or-later
"""Sweeps run by an executor's workers: a dask.distributed Client, or any
concurrent.futures executor. The runs go out in batches of consecutive run numbers; the
rows come back in the order of the runs, the same bytes as on threads.

The tasks share the sweep's plan, made where the sweep is called and pickled with the
bytes of every picture file its runs read (the worlds and the pictures of the loads), and
each carries its run numbers: the workers need the module, no file of the sweep."""
import math
import os
import sys
import time
import uuid
import warnings

from ._sotrilka import __version__, _sweep_plan, _sweep_rows


_allocator_set = False


def _usual_allocator():
    """Gives the process glibc's usual thresholds back once where MALLOC_TRIM_THRESHOLD_
    turned them off: Dask's nanny starts its workers with a small one, and glibc then
    hands memory back to the system at every free and maps every large block afresh, so
    that runs, each of which allocates its world anew, take half as long again. The
    values are those glibc's own sliding thresholds reach (a block of up to 32 MiB from
    the heap, 64 MiB kept free at its top)."""
    global _allocator_set
    if _allocator_set:
        return
    _allocator_set = True
    if not os.environ.get("MALLOC_TRIM_THRESHOLD_") or not sys.platform.startswith("linux"):
        return
    try:
        import ctypes
        libc = ctypes.CDLL(None)
        mallopt = libc.mallopt
    except (OSError, AttributeError):
        return
    m_trim_threshold, m_mmap_threshold = -1, -3
    mallopt(m_mmap_threshold, 32 << 20)
    mallopt(m_trim_threshold, 64 << 20)


def run_batch(plan, first, last, version):
    """The rows of the runs numbered first..last-1 of `plan` (a _SweepPlan), on one
    thread: what one task runs."""
    if version != __version__:
        raise RuntimeError(f"this worker has sotrilka {__version__}, the sweep "
                           f"was planned with {version}; install the same on every worker.")
    _usual_allocator()
    return "".join(_sweep_rows(plan, range(first, last), jobs=1))


def _identity(value):
    return value


class _Progress:
    """A line on stderr with the runs done, rewritten at most twice a second."""

    def __init__(self, total):
        self.total = total
        self.shown = 0.0

    def __call__(self, done, total):
        now = time.monotonic()
        if done < total and now - self.shown < 0.5:
            return
        self.shown = now
        end = "\n" if done == total else ""
        sys.stderr.write(f"\rsweep: {done} of {total} runs ({100 * done // max(total, 1)}%)"
                         + end)
        sys.stderr.flush()


def _dask_client(executor):
    distributed = sys.modules.get("distributed")
    if distributed is not None and isinstance(executor, distributed.Client):
        return distributed
    return None


def _batch_size(executor, distributed, runs):
    if distributed is not None:
        threads = sum(executor.nthreads().values())
    else:
        threads = getattr(executor, "_max_workers", None)
    # Many batches for every thread, so that the last ones finish close together and a
    # lost worker's batches are short to run again.
    return max(1, math.ceil(runs / (32 * max(threads or 1, 1))))


def sweep_text(executor, arguments, batch, progress):
    """The sweep's whole text, its runs run by `executor`'s workers."""
    plan = _sweep_plan(**arguments, carry=True)
    runs, header = plan.runs, plan.header
    distributed = _dask_client(executor)
    if distributed is None:
        import concurrent.futures
        if not isinstance(executor, concurrent.futures.Executor):
            raise TypeError("executor is a dask.distributed Client or a concurrent.futures "
                            f"executor, got {type(executor).__name__}.")
    if batch is None:
        batch = _batch_size(executor, distributed, runs)
    elif isinstance(batch, bool) or not isinstance(batch, int) or batch < 1:
        raise ValueError(f"batch must be a whole number of at least 1, got {batch!r}.")
    if progress is True:
        progress = _Progress(runs)
    elif progress is False or progress is None:
        progress = None
    elif not callable(progress):
        raise TypeError("progress is True, False or a function of (runs done, runs), got "
                        f"{type(progress).__name__}.")
    starts = range(0, runs, batch)
    rows = [None] * len(starts)
    version = __version__
    futures = {}
    shared = None
    try:
        if distributed is not None:
            token = uuid.uuid4().hex[:12]
            # The plan (with its pictures) as a task of its own, not as scattered data, so
            # that the scheduler makes it again if every worker that held it is lost; each
            # worker unpickles it once for all its batches.
            with warnings.catch_warnings():
                warnings.filterwarnings("ignore", message="Large object")
                shared = executor.submit(_identity, plan, key=f"sotrilka-plan-{token}",
                                         pure=False)
            for index, first in enumerate(starts):
                last = min(first + batch, runs)
                future = executor.submit(run_batch, shared, first, last, version,
                                         key=f"sotrilka-runs-{token}-{first}-{last}",
                                         pure=False)
                futures[future] = index
            finished = distributed.as_completed(futures)
        else:
            import concurrent.futures
            for index, first in enumerate(starts):
                last = min(first + batch, runs)
                future = executor.submit(run_batch, plan, first, last, version)
                futures[future] = index
            finished = concurrent.futures.as_completed(futures)
        done = 0
        if progress is not None:
            progress(0, runs)
        for future in finished:
            index = futures[future]
            rows[index] = future.result()
            done += min(batch, runs - starts[index])
            if distributed is not None:
                future.release()  # the rows are here: the workers may let them go
            if progress is not None:
                progress(done, runs)
    except BaseException:
        # Ctrl-C or a failed batch: nothing more is run.
        pending = [f for f in futures if not f.done()]
        if distributed is not None:
            executor.cancel(pending + ([shared] if shared is not None else []))
        else:
            for future in pending:
                future.cancel()
        raise
    finally:
        if distributed is not None and shared is not None:
            executor.cancel([shared])
    return header + "".join(rows)
