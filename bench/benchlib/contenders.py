"""The downloaders compared, each asked for the same file over the same number
of connections, and where each leaves the bytes it fetched."""

import glob
import os


class Contender:
    name = ""

    def command(self, url, folder, size, connections):
        raise NotImplementedError

    def outputs(self, folder, connections):
        """Files whose concatenation must equal the source."""
        raise NotImplementedError


class Qmctl(Contender):
    name = "qmctl"

    def __init__(self, binary):
        self.binary = binary

    def command(self, url, folder, size, connections):
        return [self.binary, "download", "--threads", str(connections), url,
                os.path.join(folder, "file")]

    def outputs(self, folder, connections):
        return [os.path.join(folder, "file")]


class Aria2c(Contender):
    name = "aria2c"

    def __init__(self, file_allocation):
        self.file_allocation = file_allocation

    def command(self, url, folder, size, connections):
        n = str(connections)
        cmd = ["aria2c", "-x", n, "-s", n, "-k", "1M", "--no-conf", "--quiet",
               "--allow-overwrite=true", "--auto-file-renaming=false", "--summary-interval=0"]
        if self.file_allocation:
            cmd.append("--file-allocation=" + self.file_allocation)
        return cmd + ["-d", folder, "-o", "file", url]

    def outputs(self, folder, connections):
        return [os.path.join(folder, "file")]


class Curl(Contender):
    """One curl process, `connections` range transfers in parallel, one per
    connection, each into its own part file (curl cannot write at an offset);
    the parts are checked in order, never joined, so no copy is timed."""

    name = "curl"

    def command(self, url, folder, size, connections):
        cmd = ["curl", "--silent", "--show-error", "--parallel",
               "--parallel-immediate", "--parallel-max", str(connections)]
        part = -(-size // connections)
        for i in range(connections):
            first = i * part
            last = min(size, first + part) - 1
            if first > last:
                break
            # Range and output are per transfer: each needs its own --next section.
            if i:
                cmd.append("--next")
            cmd += ["--fail", "--range", "%d-%d" % (first, last),
                    "-o", os.path.join(folder, "part%03d" % i), url]
        return cmd

    def outputs(self, folder, connections):
        return sorted(glob.glob(os.path.join(folder, "part*")))
