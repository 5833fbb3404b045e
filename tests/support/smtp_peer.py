"""A real SMTP server on loopback for the e-mail tests.

Usage: smtp_peer.py OUTDIR HOST [LOGIN PASSWORD]

Prints "READY <port>" once it accepts connections. Each message it receives is
written to OUTDIR as N.json (envelope, headers, decoded body) and, when it has
one, N.attachment (the attachment's decoded bytes). With LOGIN and PASSWORD it
offers AUTH (over the plain connection, as a server on this machine may) and
accepts only that pair. It refuses every recipient nobody@... as unknown.
"""
import email
import email.policy
import json
import os
import re
import socket
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Handler:
    def __init__(self, outdir):
        self.outdir = outdir
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A mailbox that does not exist here, for the tests of refused recipients.
        if address.startswith("nobody@"):
            return "550 5.1.1 No such user here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        raw = envelope.original_content or envelope.content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        body = msg.get_body(preferencelist=("plain",))
        info = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": [[k, str(v)] for k, v in msg.items()],
            # The header block as it arrived, folded lines and all.
            "raw_headers": re.split(rb"\r?\n\r?\n", raw, 1)[0].decode("utf-8", "replace"),
            "subject": str(msg.get("Subject", "")),
            "from": str(msg.get("From", "")),
            "body": body.get_content() if body is not None else "",
            "attachments": [],
            "login": session.auth_data if isinstance(session.auth_data, str) else None,
        }
        for part in msg.iter_attachments():
            name = part.get_filename()
            data = part.get_payload(decode=True)
            info["attachments"].append({"name": name, "type": part.get_content_type(),
                                        "encoding": str(part.get("Content-Transfer-Encoding", ""))})
            with open(os.path.join(self.outdir, "%d.attachment" % self.count), "wb") as f:
                f.write(data)
        tmp = os.path.join(self.outdir, "%d.json.tmp" % self.count)
        with open(tmp, "w", encoding="utf-8") as f:
            json.dump(info, f)
        os.rename(tmp, os.path.join(self.outdir, "%d.json" % self.count))
        return "250 Message accepted for delivery"


class Authenticator:
    def __init__(self, login, password):
        self.login = login.encode()
        self.password = password.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login == self.login \
                and auth_data.password == self.password:
            return AuthResult(success=True, auth_data=auth_data.login.decode())
        return AuthResult(success=False, handled=False)


def free_port(host):
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((host, 0))
        return s.getsockname()[1]


def main():
    outdir, host = sys.argv[1], sys.argv[2]
    kwargs = {}
    if len(sys.argv) >= 5:
        kwargs = {"authenticator": Authenticator(sys.argv[3], sys.argv[4]),
                  "auth_require_tls": False, "auth_required": True}
    port = free_port(host)
    controller = Controller(Handler(outdir), hostname=host, port=port, **kwargs)
    controller.start()
    print("READY %d" % port, flush=True)
    try:
        sys.stdin.read()  # runs until the test closes our input or ends us
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
