"""The settings store seen from Python: keys, values and registrations, read-only."""

import json
import os

import pytest

import korvex

ORVANE = r"HKEY_LOCAL_MACHINE\SOFTWARE\Quanmet Inc.\Orvane"
LED_CLSID = "{D7A87FBF-150C-434A-AAB1-130692289306}"


def write_store(path, keys):
    path.write_text(json.dumps({"korvex-settings": 1, "keys": keys}))
    return korvex.Settings(path)  # a str or any os.PathLike


@pytest.fixture
def store(tmp_path):
    return write_store(
        tmp_path / "settings.json",
        {
            "HKEY_LOCAL_MACHINE": {
                "keys": {
                    "SOFTWARE": {
                        "keys": {
                            "Quanmet Inc.": {
                                "keys": {
                                    "Orvane": {
                                        "values": {
                                            "PATH": "/var/log/orvane",
                                            "Count": -5,
                                            "Blob": {"binary": "00ff10"},
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            },
            "HKEY_CLASSES_ROOT": {
                "keys": {
                    "KORVEX.LedCtrl": {
                        "values": {"": "Korvex Led"},
                        "keys": {"CLSID": {"values": {"": LED_CLSID}}},
                    }
                }
            },
        },
    )


def test_keys_and_values_of_every_type_read_back(store):
    assert store.exists(ORVANE)
    assert store.exists(ORVANE.lower()), "names compare without regard to case"
    assert not store.exists(ORVANE + r"\Missing")
    assert store.subkeys(r"HKLM\SOFTWARE") == ["Quanmet Inc."]
    assert store.values(ORVANE) == {"PATH": "/var/log/orvane", "Count": -5, "Blob": b"\x00\xff\x10"}
    assert store.value(ORVANE, "path") == "/var/log/orvane"
    assert store.value(ORVANE, "Missing") is None
    assert store.value(r"HKEY_CLASSES_ROOT\KORVEX.LedCtrl") == "Korvex Led"
    assert store.class_id("korvex.ledctrl") == LED_CLSID
    assert store.class_id("KORVEX.NoSuchCtrl") is None


def test_a_missing_file_is_an_empty_store_and_is_not_created(tmp_path):
    store = korvex.Settings(str(tmp_path / "none.json"))
    assert store.exists("HKEY_LOCAL_MACHINE"), "the roots are always there"
    assert store.subkeys("HKEY_LOCAL_MACHINE") == []
    assert store.value(ORVANE, "PATH") is None
    assert not (tmp_path / "none.json").exists()


def test_the_process_store_follows_the_environment():
    assert korvex.Settings().file == os.environ["KORVEX_SETTINGS"]


def test_faults_raise_settings_error_with_their_kind(tmp_path):
    corrupt = tmp_path / "corrupt.json"
    corrupt.write_text('{"korvex-settings": 1,\n "keys": {\n')
    with pytest.raises(korvex.SettingsError) as raised:
        korvex.Settings(str(corrupt)).value(ORVANE, "PATH")
    assert isinstance(raised.value, OSError)
    assert raised.value.fault == "corrupt"
    assert "line 3, column 1" in str(raised.value)

    fifo = tmp_path / "fifo.json"
    os.mkfifo(fifo)
    with pytest.raises(korvex.SettingsError) as raised:
        korvex.Settings(str(fifo)).exists(ORVANE)  # refused, never blocks
    assert raised.value.fault == "not-regular"

    folder = tmp_path / "folder.json"
    folder.mkdir()
    with pytest.raises(korvex.SettingsError):
        korvex.Settings(str(folder)).subkeys("HKLM")


def test_an_invalid_key_path_is_a_value_error(store):
    with pytest.raises(ValueError):
        store.exists(r"HKEY_NOWHERE\Key")
    with pytest.raises(ValueError):
        store.values("HKLM\\\\double")
