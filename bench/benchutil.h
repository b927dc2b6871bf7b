// What the database benchmarks share: the bare client and the
// register they measure.
#pragma once

#include "data/connection.h"
#include "tools/sample.h"

#include "timing.h"

#include <QElapsedTimer>

#include <mysql.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kalvenor::bench {

// The bare client: one statement, its rows stored and walked, nothing converted.
// Returns the rows it fetched, or the rows an update changed.
inline qint64 bare(Connection& c, const char* sql)
{
    MYSQL* m = c.handle();
    if (mysql_real_query(m, sql, std::strlen(sql)) != 0)
        c.fail();
    MYSQL_RES* r = mysql_store_result(m);
    if (!r) {
        if (mysql_field_count(m) != 0)
            c.fail();
        return qint64(mysql_affected_rows(m));
    }
    const unsigned columns = mysql_num_fields(r);
    qint64 rows = 0;
    unsigned long bytes = 0;
    while (MYSQL_ROW row = mysql_fetch_row(r)) {
        const unsigned long* lengths = mysql_fetch_lengths(r);
        for (unsigned i = 0; i < columns; ++i)
            bytes += row[i] ? lengths[i] : 0;
        ++rows;
    }
    mysql_free_result(r);
    volatile unsigned long sink = bytes;
    (void)sink;
    return rows;
}

// A generated register: the individuals, the breeders they belong to and
// photos on some of them (the sample reuses a few pictures), no users.
inline void loadRegister(Connection& c, int individuals, int breeders, int photos)
{
    std::fprintf(stderr, "generating %d individuals...\n", individuals);
    QElapsedTimer generation;
    generation.start();
    SampleOptions o;
    o.breeders = breeders;
    o.individuals = individuals;
    o.photos = photos;
    o.users = false;
    loadSample(c, o);
    std::fprintf(stderr, "generated in %.1f s\n", seconds(generation));
}

// The register of the list benchmarks: a thousand breeders, photos on one
// individual in fifty.
inline void loadListRegister(Connection& c, int individuals)
{
    loadRegister(c, individuals, 1000, std::min(2000, individuals / 50));
}

} // namespace kalvenor::bench
