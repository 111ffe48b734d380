/* InterBase 6: generators, domains and casts */
create domain money_t as numeric(15, 2) default 0;
create generator gen_orders;
select gen_id(gen_orders, 1), cast(total as varchar(20)), upper(name)
from rdb$database where current_timestamp > :since and @p = 1;
set term ^ ;
