"""Reads and writes the WAV files the Ardour render test exchanges: 16, 24
and 32-bit integer PCM and 32-bit float in, 32-bit float out. Samples are
floats, one list per channel; integer PCM is scaled by 1 / 2^(bits - 1), as
libsndfile and the framework both do, so the values are exact."""

import array
import struct
import sys

PCM = 1
FLOAT = 3
EXTENSIBLE = 0xFFFE


class Audio:
    def __init__(self, rate, channels):
        self.rate = rate
        self.channels = channels  # one array('f') per channel

    @property
    def frames(self):
        return len(self.channels[0]) if self.channels else 0


def read(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[0:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path}: not a RIFF WAVE file")
    fmt = None
    samples = None
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if chunk == b"fmt ":
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", body[0:16])
            if tag == EXTENSIBLE:
                tag = struct.unpack("<H", body[24:26])[0]
            fmt = (tag, channels, rate, bits)
        elif chunk == b"data":
            samples = body
        pos += 8 + size + (size & 1)
    if fmt is None or samples is None:
        raise ValueError(f"{path}: no fmt or data chunk")
    tag, channels, rate, bits = fmt
    if tag == FLOAT and bits == 32:
        values = array.array("f")
        values.frombytes(samples[:len(samples) // 4 * 4])
        if sys.byteorder != "little":
            values.byteswap()
    elif tag == PCM and bits in (16, 24, 32):
        width = bits // 8
        scale = 1.0 / (1 << (bits - 1))
        values = array.array("f", (int.from_bytes(samples[i:i + width], "little", signed=True) * scale
                                   for i in range(0, len(samples) // width * width, width)))
    else:
        raise ValueError(f"{path}: unsupported format tag {tag} with {bits} bits")
    frames = len(values) // channels
    return Audio(rate, [values[c:frames * channels:channels] for c in range(channels)])


def write_float(path, audio):
    """Writes 32-bit float WAV (format tag 3, no extra chunks)."""
    channels = len(audio.channels)
    interleaved = array.array("f", bytes(4 * channels * audio.frames))
    for c, values in enumerate(audio.channels):
        interleaved[c::channels] = values
    if sys.byteorder != "little":
        interleaved.byteswap()
    payload = interleaved.tobytes()
    fmt = struct.pack("<HHIIHH", FLOAT, channels, audio.rate, audio.rate * 4 * channels, 4 * channels, 32)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 4 + 8 + len(fmt) + 8 + len(payload)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<I", len(fmt)) + fmt)
        f.write(b"data" + struct.pack("<I", len(payload)) + payload)
