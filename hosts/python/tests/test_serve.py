"""korvex.PanelServer: a panel served to browsers from Python, on loopback with a free port."""

import pathlib
import threading
import urllib.error
import urllib.request

import pytest

import korvex

PANEL = pathlib.Path(__file__).resolve().parents[3] / "examples" / "panels" / "frequency_analyser.json"


def get(url, **headers):
    request = urllib.request.Request(url, headers=headers)
    with urllib.request.urlopen(request, timeout=10) as answer:
        return answer.status, answer.read()


def test_the_page_is_served_until_stopped_from_another_thread():
    server = korvex.PanelServer(str(PANEL), listen="127.0.0.1:0", iterations=2)
    assert server.port != 0
    assert server.url == f"http://127.0.0.1:{server.port}/"
    assert "#operator=" in server.operator_url  # a generated token is shown once
    worker = threading.Thread(target=server.run)
    worker.start()
    try:
        status, page = get(server.url)
        assert status == 200 and b"<canvas" in page
        with pytest.raises(urllib.error.HTTPError) as refused:
            get(server.url + "settings.json")
        assert refused.value.code == 404  # only the page's own files
    finally:
        server.stop()
        worker.join(10)
    assert not worker.is_alive()
    assert server.statistics()["connections"] == 0


def test_a_given_token_is_never_shown_and_a_bad_listen_is_refused():
    server = korvex.PanelServer(str(PANEL), listen="127.0.0.1:0", operator_token="x" * 32)
    assert server.operator_url == ""
    with pytest.raises(ValueError, match="listen"):
        korvex.PanelServer(str(PANEL), listen="8080")
