"""Places an audio region on the one track of a saved Ardour 7 session by
editing its session file, as Ardour itself would write it after an import:
one mono source per channel in the session's audio folder, a whole-file
region, a region on the track's playlist, and a session range over exactly
that region. Ardour's tools offer no headless import, so this is the way in.

The region has no fades (Ardour's default 64-sample fades would change its
first and last samples), and its gain, envelope and stretch are neutral."""

import os
import xml.etree.ElementTree as ET

import wavfile

# Ardour 7 keeps audio times in superclock ticks.
SUPERCLOCK_RATE = 282240000


def _ticks(frames, rate):
    ticks, remainder = divmod(frames * SUPERCLOCK_RATE, rate)
    if remainder:
        raise ValueError(f"{rate} Hz does not divide the superclock rate")
    return f"a{ticks}"


def _region(name, region_id, sources, start, length, position, rate, whole_file):
    attributes = {
        "name": name, "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0",
        "automatic": "1" if whole_file else "0", "whole-file": "1" if whole_file else "0",
        "import": "0", "external": "0", "sync-marked": "0", "left-of-split": "0",
        "right-of-split": "0", "hidden": "0", "position-locked": "0", "valid-transients": "0",
        "start": _ticks(start, rate),
        "length": f"{_ticks(length, rate)}@{_ticks(position, rate)}",
        "sync-position": "a0", "ancestral-start": "a0", "ancestral-length": "a0@a0",
        "stretch": "1", "shift": "1", "layering-index": "0", "tags": "", "contents": "0",
        "envelope-active": "0", "default-fade-in": "0", "default-fade-out": "0",
        "fade-in-active": "0", "fade-out-active": "0", "scale-amplitude": "1",
        "id": str(region_id), "type": "audio", "first-edit": "nothing",
    }
    for channel, source_id in enumerate(sources):
        attributes[f"source-{channel}"] = str(source_id)
    for channel, source_id in enumerate(sources):
        attributes[f"master-source-{channel}"] = str(source_id)
    attributes["channels"] = str(len(sources))
    return ET.Element("Region", attributes)


def add_region(session_dir, session_name, audio, position):
    """Puts `audio` (a wavfile.Audio) on the track at frame `position` and
    makes the session range cover it exactly."""
    path = os.path.join(session_dir, session_name + ".ardour")
    tree = ET.parse(path)
    root = tree.getroot()
    rate = int(root.get("sample-rate"))
    if rate != audio.rate:
        raise ValueError(f"session at {rate} Hz, audio at {audio.rate} Hz")

    playlists = root.find("Playlists").findall("Playlist")
    if len(playlists) != 1:
        raise ValueError(f"expected one playlist, found {len(playlists)}")

    next_id = int(root.get("id-counter"))

    def new_id():
        nonlocal next_id
        next_id += 1
        return next_id

    # Ardour names the media folder after the session folder.
    audio_folder = os.path.join(session_dir, "interchange", os.path.basename(session_dir), "audiofiles")
    sources = root.find("Sources")
    source_ids = []
    for channel, values in enumerate(audio.channels):
        file_name = f"input-{channel}.wav"
        wavfile.write_float(os.path.join(audio_folder, file_name), wavfile.Audio(audio.rate, [values]))
        source_id = new_id()
        source_ids.append(source_id)
        sources.append(ET.Element("Source", {
            "name": file_name, "type": "audio", "flags": "", "id": str(source_id),
            "natural-position": "a0", "captured-for": "", "channel": "0", "origin": "", "gain": "1"}))

    root.find("Regions").append(
        _region("input", new_id(), source_ids, 0, audio.frames, 0, rate, whole_file=True))
    playlist_region = _region("input.1", new_id(), source_ids, 0, audio.frames, position, rate, whole_file=False)
    ET.SubElement(playlist_region, "Envelope", {"default": "yes"})
    playlists[0].append(playlist_region)

    locations = root.find("Locations")
    for location in locations.findall("Location"):
        if "IsSessionRange" in location.get("flags", ""):
            locations.remove(location)
    locations.append(ET.Element("Location", {
        "id": str(new_id()), "name": "session", "start": _ticks(position, rate),
        "end": _ticks(position + audio.frames, rate), "flags": "IsSessionRange",
        "locked": "0", "timestamp": "0", "cue": "0"}))

    root.set("id-counter", str(next_id + 1))
    tree.write(path, encoding="UTF-8", xml_declaration=True)
