/* Ingres: host variables and forms statements */
create table t (c1 char(10), i4 integer4, m money, d date) with journaling;
select _date(d), dow(d), int4(i4), squeeze(c1) into :h_c1, :h_i4 from t;
enddisplay; endloop; retrieve (x = @y)
