// Reading a whole season of a big pool from the service: the recovery's
// GetPicks answer for 1,000 players x 18 weeks x 16 games (and a tie-breaker
// each week), about 306,000 pick rows, in the verbose dialect where the record,
// every row and every value is a multiRef element of its own and the rows
// refer forward to their values. The answer is written to a file first and
// read back in the pieces a network delivers, into the stream reader and the
// recovery's row conversion. Reports the answer's size, the parse time and
// the peak memory of the process while reading (which must stay below the
// answer's own size).
//
//   bench_soap_stream [players] [file]
#include "net/soap_stream.h"
#include "online/web_synch_rows.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace {

qint64 peakRssBytes()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return qint64(u.ru_maxrss) * 1024;
}

// CPU time of the process: the machine may be shared, wall time then says little.
double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

qint64 currentRssBytes()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.value(1).toLongLong() * 4096;
}

// Writes the answer as an Axis-style engine does, piece by piece.
class VerboseAnswer {
public:
    explicit VerboseAnswer(QFile &out) : m_out(out) {}

    void write(int players, int weeks, int games)
    {
        const qint64 rows = qint64(players) * weeks * (games + 1);
        put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:soapenc=\"http://schemas.xmlsoap.org/soap/encoding/\"><soapenv:Body>"
            "<ns1:GetPicksResponse soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xmlns:ns1=\"http://cfcs\"><GetPicksReturn href=\"#id0\"/></ns1:GetPicksResponse>");
        // The record: its column list and the references to its rows.
        put("<multiRef id=\"id0\" soapenc:root=\"0\" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
            "xsi:type=\"ns2:QueryBean\" xmlns:ns2=\"http://rpc.xml.coldfusion\"><columnList "
            "soapenc:arrayType=\"xsd:string[7]\" xsi:type=\"soapenc:Array\">");
        for (const char *c : {"POOLADMIN_ID", "SCHEDULETYPE", "PLAYER_ID", "WEEK", "GAME", "PICKTEAM", "CONFIDENCE"})
            put(QByteArray("<columnList xsi:type=\"xsd:string\">") + c + "</columnList>");
        put("</columnList><data soapenc:arrayType=\"xsd:anyType[][" + QByteArray::number(rows)
            + "]\" xsi:type=\"soapenc:Array\">");
        for (qint64 r = 0; r < rows; ++r)
            put("<data href=\"#id" + QByteArray::number(1 + r * 8) + "\"/>");
        put("</data></multiRef>");
        qint64 id = 1;
        for (int p = 1; p <= players; ++p) {
            for (int w = 1; w <= weeks; ++w) {
                for (int g = 1; g <= games + 1; ++g) {
                    const int game = g > games ? 99 : g;
                    const qint64 row = id++;
                    put("<multiRef id=\"id" + QByteArray::number(row)
                        + "\" soapenc:root=\"0\" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" "
                          "soapenc:arrayType=\"xsd:anyType[7]\" xsi:type=\"soapenc:Array\">");
                    for (int v = 0; v < 7; ++v)
                        put("<data href=\"#id" + QByteArray::number(row + 1 + v) + "\"/>");
                    put("</multiRef>");
                    value(id++, "xsd:string", "admin");
                    value(id++, "xsd:string", "NFL");
                    value(id++, "xsd:double", QByteArray::number(p) + ".0");
                    value(id++, "xsd:double", QByteArray::number(w) + ".0");
                    value(id++, "xsd:double", QByteArray::number(game) + ".0");
                    value(id++, "xsd:string", game == 99 ? QByteArray("41") : QByteArray("DAL"));
                    value(id++, "xsd:double", "0.0");
                }
            }
        }
        put("</soapenv:Body></soapenv:Envelope>");
        flush();
    }

private:
    void value(qint64 id, const char *type, const QByteArray &text)
    {
        put("<multiRef id=\"id" + QByteArray::number(id)
            + "\" soapenc:root=\"0\" soapenv:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\" xsi:type=\""
            + type + "\">" + text + "</multiRef>");
    }
    void put(const QByteArray &s)
    {
        m_buffer += s;
        if (m_buffer.size() > (1 << 20))
            flush();
    }
    void flush()
    {
        m_out.write(m_buffer);
        m_buffer.clear();
    }

    QFile &m_out;
    QByteArray m_buffer;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int players = argc > 1 ? std::atoi(argv[1]) : 1000;
    QTemporaryDir dir;
    const QString path = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath(QStringLiteral("picks.xml"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        VerboseAnswer(out).write(players, 18, 16);
    }
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const qint64 size = in.size();
    const qint64 before = currentRssBytes();

    QByteArray chunk(64 * 1024, Qt::Uninitialized); // what a network read delivers
    // The XML tokenizer alone, for its share of the time.
    double tokenizerCpu = 0;
    {
        const double cpu0 = cpuSeconds();
        QXmlStreamReader tokens;
        tokens.setNamespaceProcessing(true);
        while (true) {
            const qint64 n = in.read(chunk.data(), chunk.size());
            if (n <= 0)
                break;
            tokens.addData(QByteArray(chunk.constData(), qsizetype(n)));
            while (tokens.readNext() != QXmlStreamReader::Invalid) {
            }
        }
        tokenizerCpu = cpuSeconds() - cpu0;
        in.seek(0);
    }

    QElapsedTimer clock;
    clock.start();
    const double cpu0 = cpuSeconds();
    gv::SoapStreamReader reader(gv::SoapStreamReader::Expect::QueryBean, QStringLiteral("GetPicks"));
    gv::PickRowReader picks;
    reader.setRowHandler(std::ref(picks));
    while (true) {
        const qint64 n = in.read(chunk.data(), chunk.size());
        if (n <= 0)
            break;
        reader.feed(chunk.constData(), qsizetype(n));
    }
    reader.finish();
    const double seconds = clock.nsecsElapsed() / 1e9;
    const double cpu = cpuSeconds() - cpu0;
    const qint64 peak = peakRssBytes();

    std::printf("answer: %lld bytes (%.1f MB), %lld pick rows, verbose multiRef dialect\n", size, size / 1e6,
                static_cast<long long>(picks.picks.size()));
    std::printf("parse and convert: %.2f s wall, %.2f s CPU (%.1f MB/s of CPU); the XML tokenizer alone: %.2f s CPU\n",
                seconds, cpu, size / 1e6 / cpu, tokenizerCpu);
    std::printf("peak memory of the process: %.1f MB (%.1f MB before reading), %.0f%% of the answer's size\n",
                peak / 1e6, before / 1e6, 100.0 * peak / size);
    return picks.picks.size() == qsizetype(players) * 18 * 17 ? 0 : 2;
}
