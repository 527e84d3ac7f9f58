"""A long-running host: creating and removing controls in one container keeps memory flat."""

import os

import pytest

import korvex

# AddressSanitizer keeps freed memory in quarantine, so resident memory says nothing there.
under_sanitizer = pytest.mark.skipif(
    "libasan" in os.environ.get("LD_PRELOAD", ""), reason="freed memory is quarantined"
)


def resident_kib():
    with open("/proc/self/statm") as statm:
        pages = int(statm.read().split()[1])
    return pages * os.sysconf("SC_PAGE_SIZE") // 1024


@under_sanitizer
def test_create_remove_cycles_keep_resident_memory_flat():
    with korvex.Container(user_mode=True) as container:

        def cycles(count):
            for _ in range(count):
                graph = container.create("KORVEX.GraphCtrl.1")
                graph.XAxis.LinearScale.MaxValue = 50  # repaints: recorded invalidations
                container.remove(graph)

        cycles(300)  # allocator and caches warm up
        before = resident_kib()
        cycles(10000)
        growth = resident_kib() - before
        assert container.controls == []
    # Each cycle used to leave its site's invalidations behind: about 33 MB over 10000 cycles.
    assert growth < 2048, f"resident memory grew by {growth} KiB over 10000 cycles"
